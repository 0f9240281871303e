#include "widgets/Links.h"

#include "widgets/KeyboardFocus.h"
#include "widgets/TitleBand.h"

#include "base/BuildConstants.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    pressableByKey(this, [this] { emit clicked(); });
    setLinkLook(true);
}

void LinkLabel::setLinkLook(bool on)
{
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
    setTextColour(this, on ? QColor(Qt::blue) : QApplication::palette(this).color(QPalette::WindowText));
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Only a link is a stop of the Tab order; plain text is read, not pressed.
    setPressable(this, on);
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
