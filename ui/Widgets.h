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

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Opens a web address in the default browser (tests intercept it with
// QDesktopServices::setUrlHandler).
void openWebAddress(const QString &url);
