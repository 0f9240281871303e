#include "ui/Widgets.h"

#include <QTreeWidget>

#include "base/BuildConstants.h"

#include <QHeaderView>

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QHelpEvent>
#include <QIcon>
#include <QImageReader>
#include <QMouseEvent>
#include <QScreen>
#include <QStyleOption>
#include <QStylePainter>
#include <QTextLayout>
#include <QToolTip>
#include <QUrl>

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
    case QStyle::SP_FileIcon:
        return {QStringLiteral("file")};
    case QStyle::SP_DirOpenIcon:
        return {QStringLiteral("diropen"), 16};
    case QStyle::SP_TrashIcon:
        return {QStringLiteral("trash")};
    case QStyle::SP_ArrowUp:
        return {QStringLiteral("up")};
    case QStyle::SP_ComputerIcon:
        return {QStringLiteral("computer"), 16};
    case QStyle::SP_FileDialogListView:
        return {QStringLiteral("viewlist")};
    case QStyle::SP_FileDialogInfoView:
        return {QStringLiteral("fileinfo")};
    case QStyle::SP_FileDialogDetailedView:
        return {QStringLiteral("viewdetailed")};
    case QStyle::SP_DriveNetIcon:
        return {QStringLiteral("networkdrive"), 16};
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
    const QPixmap stored = storedPicture(file(chosen));
    return stored.size() == QSize(chosen, chosen) ? QIcon(stored) : QIcon();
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
        QIcon icon = devicePixels > 0 ? oneSizePicture(style, picture, devicePixels) : QIcon();
        it = loaded.insert(key, icon.isNull() ? style->standardIcon(picture) : icon);
    }
    return *it;
}

// Below 7 points a caption is no longer read; past that it is cut with an ellipsis.
constexpr qreal kSmallestCaptionPoints = 7;
const QColor kHotTrack(0xdd, 0xe8, 0xf5);
const QColor kTitleGrey(0x80, 0x80, 0x80);

} // namespace

QPixmap picturePixmap(QStyle *style, QStyle::StandardPixmap picture, QSize size, qreal dpr, QIcon::Mode mode)
{
    // On a scaled screen the whole picture decides, as a few sizes are chosen differently there.
    const int devicePixels = dpr == 1.0 ? qMax(size.width(), size.height()) : 0;
    return stylePicture(style, picture, devicePixels).pixmap(size, dpr, mode);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

PictureButton::PictureButton(QStyle::StandardPixmap picture, QWidget *parent)
    : QPushButton(parent), m_picture(picture)
{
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
        p.setFont(captionFont());
        const QString shown = shownCaption();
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

QString withoutMnemonic(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain.append(text[i]);
    }
    return plain;
}

int smallestCaptionPixels()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96;
    return qRound(kSmallestCaptionPoints * dpi / 72);
}

QString fittedText(const QFont &font, const QString &text, int width)
{
    // The same measure as fittedFont's: a text it made fit is never cut for a fraction of a pixel.
    if (QFontMetricsF(font).horizontalAdvance(text) <= width)
        return text;
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

QFont fittedFont(const QFont &font, const QString &text, int width)
{
    QFont f = font;
    int pixels = QFontInfo(f).pixelSize();
    const int smallest = smallestCaptionPixels();
    while (pixels > smallest && QFontMetricsF(f).horizontalAdvance(text) > width) {
        --pixels;
        f.setPixelSize(pixels);
    }
    return f;
}

void setFittedLabelText(QLabel *label, const QString &text, int maxRight)
{
    QFont base = label->parentWidget() ? label->parentWidget()->font() : label->font();
    // A link keeps its underline.
    base.setUnderline(label->font().underline());
    const QFont fitted = fittedFont(base, text, maxRight - label->x());
    label->setFont(fitted);
    const int width = maxRight - label->x();
    const QString shown = fittedText(fitted, text, width);
    setLabelText(label, shown);
    label->setToolTip(shown == text ? QString() : text);
}

void setElidedLabelText(QLabel *label, const QString &text, int width)
{
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideRight, width);
    label->setText(shown);
    label->resize(qMin(label->sizeHint().width(), width), label->sizeHint().height());
    label->setToolTip(shown == text ? QString() : text);
}

BusyWindow::BusyWindow(QWidget *window, bool *flag) : m_window(window), m_flag(flag)
{
    if (m_flag)
        *m_flag = true;
    m_window->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyWindow::~BusyWindow()
{
    // Input that the wait held back still meets the disabled window.
    QCoreApplication::processEvents();
    QApplication::restoreOverrideCursor();
    m_window->setEnabled(true);
    if (m_flag)
        *m_flag = false;
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QRect room = screen->availableGeometry();
    // A window larger than the room keeps its title bar on the screen.
    const QPoint at(room.x() + qMax(0, (room.width() - frame.width()) / 2),
                    room.y() + qMax(0, (room.height() - frame.height()) / 2));
    window->move(at + (window->pos() - frame.topLeft()));
}

void fitToScreen(QWidget *window, QSize clientSize)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is known once the window manager has decorated the window; until then
    // the margins of a common title bar keep the window inside.
    QSize frame = window->frameGeometry().size() - window->geometry().size();
    if (frame.isEmpty())
        frame = QSize(8, 32);
    const QSize room = screen->availableGeometry().size() - frame;
    window->resize(clientSize.boundedTo(room).expandedTo(window->minimumSize()));
}

void restoreWindowGeometry(QWidget *window, const QHash<QString, QRect> &remembered, QSize clientSize)
{
    const QRect last = remembered.value(window->objectName());
    fitToScreen(window, last.isValid() ? last.size() : clientSize);
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect frame(last.topLeft(), window->frameGeometry().size());
    if (last.isValid() && screen && screen->availableGeometry().contains(frame))
        window->move(last.topLeft());
    else
        centreOnScreen(window);
}

void rememberWindowGeometry(const QWidget *window, QHash<QString, QRect> &remembered)
{
    remembered.insert(window->objectName(), QRect(window->pos(), window->size()));
}

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setLinkLook(true);
}

void LinkLabel::setLinkLook(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
    setTextColour(this, on ? QColor(Qt::blue) : QApplication::palette(this).color(QPalette::WindowText));
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void openWebAddress(const QString &url)
{
    QDesktopServices::openUrl(QUrl(url));
}

QString makerHomePage()
{
    return QStringLiteral("http://") + Build::MakerHost + QStringLiteral("/HOME/default.asp?frompg=")
           + Build::SoftwareCode;
}

QLabel *createLabel(QWidget *parent, const QString &objectName, int x, int y)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    return label;
}

void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

void styleCodeLabel(QLabel *label)
{
    QFont f = label->font();
    f.setPixelSize(28);
    label->setFont(f);
    setTextColour(label, kTitleGrey);
}

void styleDescLabel(QLabel *label)
{
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    setTextColour(label, kTitleGrey);
}

TitleBand createTitleBand(QWidget *parent, int width)
{
    TitleBand t;
    t.band = new QWidget(parent);
    t.band->setObjectName(QStringLiteral("P_Title"));
    t.band->setGeometry(0, 0, width, kTitleBandHeight);
    t.L_SW_Code = createLabel(t.band, QStringLiteral("L_SW_Code"), 16, 8);
    styleCodeLabel(t.L_SW_Code);
    setLabelText(t.L_SW_Code, Build::SoftwareCode);
    t.L_SW_Desc = createLabel(t.band, QStringLiteral("L_SW_Desc"), 16, 42);
    styleDescLabel(t.L_SW_Desc);
    return t;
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

QTreeWidget *createReportList(QWidget *parent, const QString &objectName, const QRect &geometry,
                              const QStringList &headers, const QList<int> &widths)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(objectName);
    list->setGeometry(geometry);
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < widths.size(); ++c)
        list->setColumnWidth(c, widths[c]);
    return list;
}

void setReportCell(QTreeWidgetItem *item, int column, const QString &text, const QString &filesName)
{
    item->setText(column, text);
    const bool named = !filesName.isEmpty() && filesName != text;
    item->setToolTip(column, literalToolTip(named ? text + u'\n' + filesName : text));
}

void widenColumnToCells(QTreeWidget *list, int column)
{
    int widest = list->columnWidth(column);
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        widest = qMax(widest, list->sizeHintForIndex(list->model()->index(row, column)).width());
    list->setColumnWidth(column, widest);
}

void makeFixedWindow(QWidget *window, int clientWidth, int clientHeight)
{
    const bool dialog = window->windowType() == Qt::Dialog;
    window->setWindowFlags((dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setFixedSize(clientWidth, clientHeight);
}

void makeResizableWindow(QWidget *window, int clientWidth, int clientHeight)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                           | Qt::WindowCloseButtonHint);
    window->setMinimumSize(clientWidth, clientHeight);
    window->resize(clientWidth, clientHeight);
}

namespace {

// Moves and sizes one widget as its parent's size moves away from the design size.
class ParentFollower : public QObject
{
public:
    ParentFollower(QWidget *widget, int follow, QSize designSize)
        : QObject(widget), m_widget(widget), m_follow(follow), m_design(widget->geometry()),
          m_designSize(designSize)
    {
        widget->parentWidget()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_widget->parentWidget()) {
            const QSize d = m_widget->parentWidget()->size() - m_designSize;
            // A size that does not grow stays as it is now: a label sizes itself to its text.
            const QSize now = m_widget->size();
            m_widget->setGeometry(m_design.x() + (m_follow & FollowRight ? d.width() : 0),
                                  m_design.y() + (m_follow & FollowBottom ? d.height() : 0),
                                  m_follow & GrowWidth ? m_design.width() + d.width() : now.width(),
                                  m_follow & GrowHeight ? m_design.height() + d.height() : now.height());
        }
        return false;
    }

private:
    QWidget *m_widget;
    int m_follow;
    QRect m_design;
    QSize m_designSize;
};

} // namespace

void followParent(QWidget *widget, int follow, QSize designSize)
{
    new ParentFollower(widget, follow, designSize);
}

void followWindowBands(QWidget *titleBand, QWidget *buttonBand, QSize design,
                       const QList<QWidget *> &rightButtons)
{
    followParent(titleBand, GrowWidth, design);
    followParent(buttonBand, GrowWidth | FollowBottom, design);
    for (QWidget *button : rightButtons)
        followParent(button, FollowRight, buttonBand->size());
}

namespace {

class GeometryKeeper : public QObject
{
public:
    GeometryKeeper(QWidget *window, QHash<QString, QRect> &remembered, QSize clientSize)
        : QObject(window), m_window(window), m_remembered(remembered), m_clientSize(clientSize)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Spontaneous showings and hidings are the window manager's (minimising), not the user's.
        if (watched == m_window && !event->spontaneous()) {
            if (event->type() == QEvent::Show)
                restoreWindowGeometry(m_window, m_remembered, m_clientSize);
            else if (event->type() == QEvent::Hide)
                rememberWindowGeometry(m_window, m_remembered);
        }
        return false;
    }

private:
    QWidget *m_window;
    QHash<QString, QRect> &m_remembered;
    QSize m_clientSize;
};

} // namespace

void keepWindowGeometry(QWidget *window, QHash<QString, QRect> &remembered, QSize clientSize)
{
    new GeometryKeeper(window, remembered, clientSize);
}

namespace {

// The width a header section needs for its whole text.
int headerTextWidth(const QHeaderView *header, int section)
{
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QString text = header->model()->headerData(section, header->orientation()).toString();
    return header->fontMetrics().horizontalAdvance(text) + 2 * margin;
}

void hintCutHeaders(QHeaderView *header)
{
    QAbstractItemModel *model = header->model();
    for (int i = 0; i < header->count(); ++i) {
        const QString text = model->headerData(i, header->orientation()).toString();
        const bool cut = headerTextWidth(header, i) > header->sectionSize(i);
        if (model->headerData(i, header->orientation(), Qt::ToolTipRole).toString()
            != (cut ? text : QString()))
            model->setHeaderData(i, header->orientation(), cut ? text : QString(), Qt::ToolTipRole);
    }
}

} // namespace

void fitHeaderSections(QHeaderView *header, const QList<int> &widths)
{
    const auto *view = qobject_cast<const QAbstractScrollArea *>(header->parentWidget());
    const int last = header->count() - 1;
    // The room inside the frame, a vertical scroll bar's aside: the view need not be laid out yet.
    const int inside =
        view ? view->contentsRect().width() - view->style()->pixelMetric(QStyle::PM_ScrollBarExtent)
             : header->width();
    // What is left after the last section's text and the given widths of the others.
    int spare = inside - headerTextWidth(header, last);
    for (int i = 0; i < last; ++i)
        spare -= widths.value(i);
    for (int i = 0; i < last; ++i) {
        const int more = qMax(0, headerTextWidth(header, i) - widths.value(i));
        const int given = more <= spare ? more : 0;
        header->resizeSection(i, widths.value(i) + given);
        spare -= given;
    }
    hintCutHeaders(header);
    // The last section stretches with the window: its hint follows.
    if (!header->property("hintsCut").toBool()) {
        header->setProperty("hintsCut", true);
        QObject::connect(header, &QHeaderView::sectionResized, header, [header] { hintCutHeaders(header); });
    }
}

namespace {

// The text broken into lines no wider than width; its own line breaks stay.
QStringList wrappedLines(const QString &text, const QFont &font, int width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (lines.size() == before)
            lines << QString();
    }
    return lines;
}

} // namespace

QString literalToolTip(const QString &text)
{
    QStringList lines = wrappedLines(text, QToolTip::font(), kHintWidth);
    for (QString &line : lines)
        line = line.toHtmlEscaped();
    // "pre" keeps Qt from wrapping again at its own, much narrower width.
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>"))
           + QStringLiteral("</p>");
}

bool LiteralToolTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    const auto *button = qobject_cast<PictureButton *>(widget);
    const QString hint = button ? button->hint() : widget->toolTip();
    if (hint.isEmpty())
        return false;
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), literalToolTip(hint), widget);
    return true;
}
