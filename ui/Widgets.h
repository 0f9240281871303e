#pragma once

#include <QHash>
#include <QIcon>
#include <QLabel>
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

// A style's standard picture as a button draws it: decoded at that size only.
QPixmap picturePixmap(QStyle *style, QStyle::StandardPixmap picture, QSize size, qreal dpr, QIcon::Mode mode);
// The text without its mnemonic marks ("&&" stays one "&").
QString withoutMnemonic(const QString &text);
// The smallest caption size that still reads (7 points), in pixels.
int smallestCaptionPixels();
// The font, made smaller in whole pixels, in which the text fits the width,
// but never smaller than smallestCaptionPixels().
QFont fittedFont(const QFont &font, const QString &text, int width);
// The text, or cut with an ellipsis when it is still wider than width in the font.
QString fittedText(const QFont &font, const QString &text, int width);
// Sets a label's text and shrinks its font until the label ends at maxRight;
// a text still too long is cut with an ellipsis and shown whole as the hint.
void setFittedLabelText(QLabel *label, const QString &text, int maxRight);
// Shows the text cut with an ellipsis to the width, the whole text as hint when cut.
void setElidedLabelText(QLabel *label, const QString &text, int width);
// The busy cursor and a disabled window for the length of a blocking wait:
// input made meanwhile reaches only disabled widgets and is dropped, not queued
// for the moment the wait ends. The flag, if any, is true meanwhile.
class BusyWindow
{
public:
    explicit BusyWindow(QWidget *window, bool *flag = nullptr);
    ~BusyWindow();
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    QWidget *m_window;
    bool *m_flag;
};

// Every dialog opens in the middle of its screen, not of its owner.
void centreOnScreen(QWidget *window);
// Resizes the window to its client size, or less where its screen's free area is smaller.
void fitToScreen(QWidget *window, QSize clientSize);
// The size and place the window had when it was last hidden, by its object name
// (frame's top left, client size); the client size, centred, when none is known
// or the place is no longer on the screen.
void restoreWindowGeometry(QWidget *window, const QHash<QString, QRect> &remembered, QSize clientSize);
void rememberWindowGeometry(const QWidget *window, QHash<QString, QRect> &remembered);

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
// Colours through the palette: a style sheet per widget costs at start-up.
void setTextColour(QWidget *widget, const QColor &colour);
void styleDescLabel(QLabel *label);

// The band 40 high across the bottom of a dialog that holds its buttons,
// and one 110 x 28 picture button in it at x.
constexpr int kButtonBandHeight = 40;
QWidget *createButtonBand(QWidget *parent, int width, int clientHeight);
PictureButton *createBandButton(QWidget *band, const QString &objectName, QStyle::StandardPixmap picture,
                                int x);

// A read-only list of rows, one line each, for reports (findings, differences):
// whole rows selected, the first columns as wide as given, the last one the rest.
class QTreeWidget;
QTreeWidget *createReportList(QWidget *parent, const QString &objectName, const QRect &geometry,
                              const QStringList &headers, const QList<int> &widths);
// A cell of such a list, which its column may cut: the text, whole in the tooltip, with
// the files' own name for it below when the window names it otherwise.
class QTreeWidgetItem;
void setReportCell(QTreeWidgetItem *item, int column, const QString &text, const QString &filesName = {});

// Widens the list's column to its widest cell, never narrows it.
void widenColumnToCells(QTreeWidget *list, int column);

// A fixed-size window whose title bar offers only the system menu and close box.
void makeFixedWindow(QWidget *window, int clientWidth, int clientHeight);
// A window that can be made larger than its client size, never smaller.
void makeResizableWindow(QWidget *window, int clientWidth, int clientHeight);
// How a widget placed for its parent's design size follows the parent's resizing:
// it keeps its distance to each edge named, growing when it keeps both of a side.
enum Follow { FollowRight = 1, FollowBottom = 2, GrowWidth = 4, GrowHeight = 8 };
void followParent(QWidget *widget, int follow, QSize designSize);
// The title and button bands of a resizable window laid out for design: both as
// wide as the window, the button band along its bottom with rightButtons at its right end.
void followWindowBands(QWidget *titleBand, QWidget *buttonBand, QSize design,
                       const QList<QWidget *> &rightButtons);
// Each showing restores the window's remembered size and place (restoreWindowGeometry),
// each hiding remembers them; remembered outlives the window.
void keepWindowGeometry(QWidget *window, QHash<QString, QRect> &remembered, QSize clientSize);

// Widens the header's sections from their given widths to their texts as far as
// the view has room (the last one stretches); a text still cut shows whole as hint.
class QHeaderView;
void fitHeaderSections(QHeaderView *header, const QList<int> &widths);

// Qt shows a tooltip as rich text when it looks like markup; table texts and
// names must read as typed. The filter shows every widget's tooltip literally,
// on one line up to kHintWidth pixels, wrapped beyond.
constexpr int kHintWidth = 480;
QString literalToolTip(const QString &text);
class LiteralToolTips : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
