#pragma once

#include <QIcon>
#include <QPushButton>
#include <QStyle>

// A button with a picture, an optional left-aligned caption, a hint and a
// hot-track colour, as used on every window. A caption too wide for the button
// is drawn in a smaller font down to a readable size, then cut with an ellipsis;
// the hint then begins with the whole caption.
class PictureButton : public QPushButton
{
    Q_OBJECT
public:
    PictureButton(QStyle::StandardPixmap picture, QWidget *parent = nullptr);

    QStyle::StandardPixmap picture() const { return m_picture; }
    // Where the caption is drawn, and in which font.
    QRect captionRect() const;
    QFont captionFont() const;
    // The caption as drawn (no mnemonic mark, cut when too long) and the hint as shown.
    QString shownCaption() const;
    QString hint() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect contentRect() const;
    QString plainCaption() const;

    QStyle::StandardPixmap m_picture;
};

// Enter and Return press the button while it has the focus, as Space does, whether or not it is
// its dialog's default: buttons here are no default by surprise (autoDefault off), yet a focused
// one answers Enter. Every PictureButton does so.
class QAbstractButton;
void clickOnEnter(QAbstractButton *button);

// A style's standard picture as a button draws it: decoded at that size only.
QPixmap picturePixmap(QStyle *style, QStyle::StandardPixmap picture, QSize size, qreal dpr, QIcon::Mode mode);
// The whole picture with every size, which picturePixmap draws from: our own drawing where
// the style keeps the picture too small for a screen scaled by 2, else the style's.
QIcon buttonPicture(QStyle *style, QStyle::StandardPixmap picture);
// The style's own stored picture at the one size a drawing at devicePixels uses, read as PNG;
// null where the style's pictures come from elsewhere or it stores none of the picture.
QIcon storedStylePicture(QStyle *style, QStyle::StandardPixmap picture, int devicePixels);

// The band 40 high across the bottom of a dialog that holds its buttons,
// and one 110 x 28 picture button in it at x.
constexpr int kButtonBandHeight = 40;
QWidget *createButtonBand(QWidget *parent, int width, int clientHeight);
PictureButton *createBandButton(QWidget *band, const QString &objectName, QStyle::StandardPixmap picture,
                                int x);
