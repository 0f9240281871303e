#include "widgets/Links.h"

#include "widgets/TitleBand.h"

#include "base/BuildConstants.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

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
