#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStyle>

// A button with a picture, an optional left-aligned caption, a hint and a
// hot-track colour, as used on every window.
class PictureButton : public QPushButton
{
    Q_OBJECT
public:
    PictureButton(QStyle::StandardPixmap picture, QWidget *parent = nullptr);
};

// A label that looks and acts as a link; its text is plain, never markup.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

    // The address the owner opens on a click; the label itself opens nothing.
    void setLink(const QString &url) { m_link = url; }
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

// A plain-text label with an object name, placed at (x, y).
QLabel *createLabel(QWidget *parent, const QString &objectName, int x, int y);

// Sets a label's text and sizes the label to it (labels here have no layout).
void setLabelText(QLabel *label, const QString &text);

// The grey title band across the top of a dialog: L_SW_Code shows the
// software code, L_SW_Desc the dialog's subtitle.
struct TitleBand
{
    QWidget *band = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
};
constexpr int kTitleBandHeight = 69;
TitleBand createTitleBand(QWidget *parent, int width);
void styleCodeLabel(QLabel *label);
void styleDescLabel(QLabel *label);

// The band 40 high across the bottom of a dialog that holds its buttons,
// and one 110 x 28 picture button in it at x.
constexpr int kButtonBandHeight = 40;
QWidget *createButtonBand(QWidget *parent, int width, int clientHeight);
PictureButton *createBandButton(QWidget *band, const QString &objectName,
                                QStyle::StandardPixmap picture, int x);

// A fixed-size window whose title bar offers only the system menu and close box.
void makeFixedWindow(QWidget *window, int clientWidth, int clientHeight);

// Qt shows a tooltip as rich text when it looks like markup; table texts and
// names must read as typed. The filter shows every widget's tooltip literally.
QString literalToolTip(const QString &text);
class LiteralToolTips : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
