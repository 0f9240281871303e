#include "ui/Widgets.h"

#include "core/BuildConstants.h"

#include <QDesktopServices>
#include <QHelpEvent>
#include <QToolTip>
#include <QHash>
#include <QIcon>
#include <QMouseEvent>
#include <QUrl>

namespace {

// Loading a style picture costs milliseconds and start-up builds dozens of
// buttons; the pictures of one style never change, so each is loaded once.
QIcon stylePicture(QStyle *style, QStyle::StandardPixmap picture)
{
    static QHash<QPair<QStyle *, int>, QIcon> loaded;
    const QPair<QStyle *, int> key(style, int(picture));
    auto it = loaded.find(key);
    if (it == loaded.end())
        it = loaded.insert(key, style->standardIcon(picture));
    return *it;
}

} // namespace

PictureButton::PictureButton(QStyle::StandardPixmap picture, QWidget *parent) : QPushButton(parent)
{
    setIcon(stylePicture(style(), picture));
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("PictureButton { text-align: left; padding: 2px 4px; font-size: 12px; }"
                                 "PictureButton:hover { background-color: #dde8f5; }"));
}

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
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
    label->setStyleSheet(QStringLiteral("color: #808080;"));
}

void styleDescLabel(QLabel *label)
{
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: #808080;"));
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

PictureButton *createBandButton(QWidget *band, const QString &objectName,
                                QStyle::StandardPixmap picture, int x)
{
    auto *button = new PictureButton(picture, band);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    button->setGeometry(x, 6, 110, 28);
    return button;
}

void makeFixedWindow(QWidget *window, int clientWidth, int clientHeight)
{
    const bool dialog = window->windowType() == Qt::Dialog;
    window->setWindowFlags((dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint
                           | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint);
    window->setFixedSize(clientWidth, clientHeight);
}

QString literalToolTip(const QString &text)
{
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped()
           + QStringLiteral("</p>");
}

bool LiteralToolTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->toolTip().isEmpty())
        return false;
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), literalToolTip(widget->toolTip()),
                       widget);
    return true;
}
