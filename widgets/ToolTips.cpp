/*
 * Shows tooltips as literal text. The event filter takes over a widget's tooltip event, and
 * literalToolTip breaks the hint into lines, escapes them and wraps them in markup that Qt
 * displays unchanged.
 */
#include "widgets/ToolTips.h"

#include "widgets/Buttons.h"

#include <QEvent>
#include <QHelpEvent>
#include <QStringList>
#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>
#include <QWidget>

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
            // The width comes first: it lays the line out, and only then are its start and length
            // known.
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        // A paragraph that yields no line still adds an empty one, so "a\n\nb" stays three lines.
        if (lines.size() == before)
            lines << QString();
    }
    return lines;
}

} // namespace

QString literalToolTip(const QString &text)
{
    // Wrapped before escaping, so that "<" is measured as one character and its "&lt;" is never
    // cut in two.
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
    // A PictureButton's own hint takes the place of its toolTip().
    const QString hint = button ? button->hint() : widget->toolTip();
    if (hint.isEmpty())
        return false;
    QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), literalToolTip(hint), widget);
    // Stops the event, or the widget would show its tooltip again in its own way.
    return true;
}
