#pragma once

#include <QLabel>
#include <QString>

// A label that looks and acts as a link; its text is plain, never markup.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

    // The address the owner opens on a click; the label itself opens nothing.
    void setLink(const QString &url) { m_link = url; }
    // Blue and underlined, or plain text.
    void setLinkLook(bool on);
    QString link() const { return m_link; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_link;
};

// Opens a web address in the default browser (tests intercept it with
// QDesktopServices::setUrlHandler).
void openWebAddress(const QString &url);

// The maker's home page, as the main window and the About box open it.
QString makerHomePage();
