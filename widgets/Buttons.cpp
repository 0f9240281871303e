#include "widgets/Buttons.h"

#include "widgets/CaptionFit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStylePainter>

#include <iterator>

// The pictures are built into this library, which the linker would leave out unasked.
static void initPictures()
{
    Q_INIT_RESOURCE(pictures);
}
Q_CONSTRUCTOR_FUNCTION(initPictures)

namespace {

// The style's own picture files, by the name they are stored under, and the
// largest size it draws them from (a few it gives at 16 pixels only).
struct BuiltInPicture
{
    QString name;
    int largest = 128;
};

BuiltInPicture builtInPicture(QStyle::StandardPixmap picture)
{
    switch (picture) {
    case QStyle::SP_DialogOkButton:
        return {QStringLiteral("standardbutton-ok")};
    case QStyle::SP_DialogCancelButton:
        return {QStringLiteral("standardbutton-cancel")};
    case QStyle::SP_DialogApplyButton:
        return {QStringLiteral("standardbutton-apply")};
    case QStyle::SP_DialogCloseButton:
        return {QStringLiteral("standardbutton-close")};
    case QStyle::SP_DialogOpenButton:
        return {QStringLiteral("standardbutton-open")};
    case QStyle::SP_DialogSaveButton:
        return {QStringLiteral("standardbutton-save")};
    case QStyle::SP_FileIcon:
        return {QStringLiteral("file")};
    case QStyle::SP_DirOpenIcon:
        return {QStringLiteral("diropen"), 16};
    case QStyle::SP_TrashIcon:
        return {QStringLiteral("trash")};
    case QStyle::SP_ArrowUp:
        return {QStringLiteral("up")};
    // Back and forward point the way text runs.
    case QStyle::SP_ArrowLeft:
        return {QStringLiteral("left")};
    case QStyle::SP_ArrowRight:
        return {QStringLiteral("right")};
    case QStyle::SP_ArrowBack:
        return {QGuiApplication::isRightToLeft() ? QStringLiteral("right") : QStringLiteral("left")};
    case QStyle::SP_ArrowForward:
        return {QGuiApplication::isRightToLeft() ? QStringLiteral("left") : QStringLiteral("right")};
    case QStyle::SP_ComputerIcon:
        return {QStringLiteral("computer"), 16};
    case QStyle::SP_FileDialogListView:
        return {QStringLiteral("viewlist")};
    case QStyle::SP_FileDialogInfoView:
        return {QStringLiteral("fileinfo")};
    case QStyle::SP_FileDialogDetailedView:
        return {QStringLiteral("viewdetailed")};
    case QStyle::SP_FileDialogContentsView:
        return {QStringLiteral("filecontents")};
    case QStyle::SP_FileDialogNewFolder:
        return {QStringLiteral("newdirectory")};
    case QStyle::SP_MediaPlay:
        return {QStringLiteral("media-play")};
    case QStyle::SP_MediaStop:
        return {QStringLiteral("media-stop")};
    case QStyle::SP_DriveNetIcon:
        return {QStringLiteral("networkdrive"), 16};
    case QStyle::SP_LineEditClearButton:
        return {QStringLiteral("cleartext"), 16};
    default:
        return {};
    }
}

// True where the style draws its own pictures, not the desktop's icon theme's:
// "hicolor" is the fallback theme, which holds no pictures of this kind.
bool styleOwnPictures(const QStyle *style)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(style);
    return false;
#else
    const QString theme = QIcon::themeName();
    // The application's style wraps the platform's, and only the wrapped one has a name.
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style->name() == QLatin1String("fusion") && (theme.isEmpty() || theme == QLatin1String("hicolor"));
#endif
}

// A stored picture file read as PNG only: left to guess, the reader first loads
// every image format plugin there is to ask whether it knows the file.
QPixmap storedPicture(const QString &file)
{
    QImageReader reader(file, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

bool drawnInCode(QStyle::StandardPixmap picture)
{
    switch (picture) {
    case QStyle::SP_MessageBoxInformation:
    case QStyle::SP_MessageBoxWarning:
    case QStyle::SP_MessageBoxCritical:
    case QStyle::SP_MessageBoxQuestion:
        return true;
    default:
        return false;
    }
}

// A message box picture, which the style draws in code. Asked for it, the style
// would first read the fallback theme's index and search its every folder,
// where no such picture is kept; the search alone costs as much as the window.
QIcon drawnPicture(QStyle *style, QStyle::StandardPixmap picture)
{
    const bool aware = QGuiApplication::desktopSettingsAware();
    QGuiApplication::setDesktopSettingsAware(false);
    const QPixmap drawn = style->standardPixmap(picture);
    QGuiApplication::setDesktopSettingsAware(aware);
    return QIcon(drawn);
}

// The style's picture holding only the one stored size that a drawing at
// devicePixels uses, as the whole picture would choose it: the smallest that
// covers it, else the largest. Null where the style's pictures come from
// elsewhere (the desktop's icon theme, the platform).
QIcon oneSizePicture(QStyle *style, QStyle::StandardPixmap picture, int devicePixels)
{
    if (!styleOwnPictures(style))
        return QIcon();
    const BuiltInPicture builtIn = builtInPicture(picture);
    if (builtIn.name.isEmpty())
        return drawnInCode(picture) ? drawnPicture(style, picture) : QIcon();
    const auto file = [&builtIn](int size) {
        return QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png")
            .arg(builtIn.name)
            .arg(size);
    };
    int chosen = 0;
    for (int size : {16, 32, 128}) {
        if (size <= builtIn.largest && chosen < devicePixels && QFileInfo::exists(file(size)))
            chosen = size;
    }
    if (!chosen)
        return QIcon();
    // A file not stored at its named size (Apply is 30 x 32) is drawn at its own size, as the style's
    // icon does once it has read the file.
    const QPixmap stored = storedPicture(file(chosen));
    return stored.isNull() ? QIcon() : QIcon(stored);
}

// Our own drawing of the pictures the style keeps at 32 pixels or less, which a screen
// scaled by 2 would show enlarged and blurred; empty for the others.
QString ownPictureName(QStyle::StandardPixmap picture)
{
    switch (picture) {
    case QStyle::SP_MessageBoxInformation:
        return QStringLiteral("information");
    case QStyle::SP_MessageBoxWarning:
        return QStringLiteral("warning");
    case QStyle::SP_DirOpenIcon:
        return QStringLiteral("open");
    case QStyle::SP_ComputerIcon:
        return QStringLiteral("computer");
    case QStyle::SP_DriveNetIcon:
        return QStringLiteral("network");
    default:
        return {};
    }
}

// Every stored size, or (devicePixels > 0) the one a drawing at that size uses: the smallest
// that covers it, else the largest.
QIcon ownPicture(QStyle::StandardPixmap picture, int devicePixels)
{
    const QString name = ownPictureName(picture);
    if (name.isEmpty())
        return QIcon();
    static const int sizes[] = {16, 24, 32, 48, 64, 128};
    const auto file = [&name](int size) {
        return QStringLiteral(":/pictures/%1-%2.png").arg(name).arg(size);
    };
    QIcon icon;
    for (int size : sizes) {
        if (devicePixels <= 0)
            icon.addFile(file(size), QSize(size, size));
        else if (size >= devicePixels || size == sizes[std::size(sizes) - 1])
            return QIcon(storedPicture(file(size)));
    }
    return icon;
}

// A style's pictures never change and decoding one costs milliseconds (every
// stored size, after a search of the icon theme): each is decoded when first
// painted, at the size painted, once for all buttons that show it.
QIcon stylePicture(QStyle *style, QStyle::StandardPixmap picture, int devicePixels)
{
    static QHash<QPair<QStyle *, QPair<int, int>>, QIcon> loaded;
    const QPair<QStyle *, QPair<int, int>> key(style, {int(picture), devicePixels});
    auto it = loaded.find(key);
    if (it == loaded.end()) {
        QIcon icon = styleOwnPictures(style) ? ownPicture(picture, devicePixels) : QIcon();
        if (icon.isNull() && devicePixels > 0)
            icon = oneSizePicture(style, picture, devicePixels);
        it = loaded.insert(key, icon.isNull() ? style->standardIcon(picture) : icon);
    }
    return *it;
}
const QColor kHotTrack(0xdd, 0xe8, 0xf5);

class EnterClicks : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = static_cast<QAbstractButton *>(watched);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!enter || (key->modifiers() & ~Qt::KeypadModifier) || !button->isEnabled())
            return false;
        button->click();
        return true;
    }
};

} // namespace

QIcon storedStylePicture(QStyle *style, QStyle::StandardPixmap picture, int devicePixels)
{
    return drawnInCode(picture) ? QIcon() : oneSizePicture(style, picture, devicePixels);
}

QIcon buttonPicture(QStyle *style, QStyle::StandardPixmap picture)
{
    const QIcon own = styleOwnPictures(style) ? ownPicture(picture, 0) : QIcon();
    return own.isNull() ? style->standardIcon(picture) : own;
}

void clickOnEnter(QAbstractButton *button)
{
    button->installEventFilter(new EnterClicks(button));
}

QPixmap picturePixmap(QStyle *style, QStyle::StandardPixmap picture, QSize size, qreal dpr, QIcon::Mode mode)
{
    // On a scaled screen the whole picture decides, as a few sizes are chosen differently there.
    const int devicePixels = dpr == 1.0 ? qMax(size.width(), size.height()) : 0;
    return stylePicture(style, picture, devicePixels).pixmap(size, dpr, mode);
}

PictureButton::PictureButton(QStyle::StandardPixmap picture, QWidget *parent)
    : QPushButton(parent), m_picture(picture)
{
    clickOnEnter(this);
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
}

QRect PictureButton::contentRect() const
{
    return rect().adjusted(6, 4, -6, -4);
}

QRect PictureButton::captionRect() const
{
    const QRect content = contentRect();
    return content.adjusted(iconSize().width() + 4, 0, 0, 0);
}

QString PictureButton::plainCaption() const
{
    return withoutMnemonic(text());
}

QFont PictureButton::captionFont() const
{
    return fittedFont(font(), plainCaption(), captionRect().width());
}

QString PictureButton::shownCaption() const
{
    return fittedText(captionFont(), plainCaption(), captionRect().width());
}

QString PictureButton::hint() const
{
    if (shownCaption() == plainCaption())
        return toolTip();
    return toolTip().isEmpty() ? plainCaption() : plainCaption() + u'\n' + toolTip();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    if (isEnabled() && (option.state & QStyle::State_MouseOver))
        p.fillRect(rect().adjusted(2, 2, -2, -2), kHotTrack);

    const QRect content = contentRect();
    const QSize size = iconSize();
    const QPoint at = text().isEmpty() ? content.center() - QPoint(size.width() / 2, size.height() / 2)
                                       : QPoint(content.left(), content.center().y() - size.height() / 2);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    p.drawPixmap(at, picturePixmap(style(), m_picture, size, devicePixelRatio(), mode));

    if (!text().isEmpty()) {
        // Fitting measures the caption at each size tried: once a paint.
        const QFont font = captionFont();
        p.setFont(font);
        const QString shown = fittedText(font, plainCaption(), captionRect().width());
        // A cut caption loses its mnemonic mark; the shortcut itself stays.
        const bool whole = shown == plainCaption();
        p.drawItemText(captionRect(), Qt::AlignLeft | Qt::AlignVCenter | (whole ? Qt::TextShowMnemonic : 0),
                       palette(), isEnabled(), whole ? text() : shown, QPalette::ButtonText);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

QWidget *createButtonBand(QWidget *parent, int width, int clientHeight)
{
    auto *band = new QWidget(parent);
    band->setObjectName(QStringLiteral("P_Button"));
    band->setGeometry(0, clientHeight - kButtonBandHeight, width, kButtonBandHeight);
    return band;
}

PictureButton *createBandButton(QWidget *band, const QString &objectName, QStyle::StandardPixmap picture,
                                int x)
{
    auto *button = new PictureButton(picture, band);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setGeometry(x, 6, 110, 28);
    return button;
}
