#include "ui/Widgets.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

PictureButton::PictureButton(QStyle::StandardPixmap picture, QWidget *parent) : QPushButton(parent)
{
    setIcon(style()->standardIcon(picture));
    setIconSize(QSize(24, 24));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("PictureButton { text-align: left; padding: 2px 6px; }"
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
