/*
 * Walks the widgets under a window and returns one line for each text that runs past its place, or
 * is cut without a hint that makes up for the loss. unfitTexts picks the check by widget type, and
 * the checks append to the one list they share, so an empty list means that nothing was found.
 * Labels, picture buttons and check boxes are also measured against their neighbours through room;
 * tabs, headers and cells only against their own section. Sizes are read as they are now, so the
 * layout must be settled before the call.
 */
#include "TextFit.h"

#include "tableeditor/EditorGrid.h"
#include "widgets/Buttons.h"
#include "widgets/CaptionFit.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

const QChar kEllipsis(0x2026);

QString describe(const QWidget *widget, const QString &shown)
{
    return widget->objectName() + QStringLiteral(": ") + shown;
}

// A cut text must be the beginning of the hint, which holds it whole.
bool cutWithHint(const QString &shown, const QString &hint)
{
    // "Devi…" passes with the hint "Device name": without its last character it begins the hint,
    // and the hint is longer than the 4 characters kept. A text that ends in "…" by itself counts
    // as cut too, and passes when the hint repeats it.
    return shown.endsWith(kEllipsis) && hint.startsWith(shown.chopped(1)) && hint.size() > shown.size() - 1;
}

// Where a text starting at the widget's left may run: its own width, its parent's,
// the frame it sits in and the next button to its right on the same line.
int room(const QWidget *widget, int ownWidth)
{
    // Geometry is in the parent's coordinates, for the widget and its siblings alike. With x 10,
    // width 100 and a button at x 80 on the same line, right becomes 80 and the room is 70.
    const QRect g = widget->geometry();
    int right = qMin(g.x() + ownWidth, widget->parentWidget()->width());
    for (const QObject *o : widget->parentWidget()->children()) {
        const auto *sibling = qobject_cast<const QWidget *>(o);
        // isVisible holds only while the window itself is shown; before that no sibling limits the
        // room.
        if (!sibling || sibling == widget || !sibling->isVisible())
            continue;
        const QRect s = sibling->geometry();
        const auto *frame = qobject_cast<const QFrame *>(sibling);
        // QLabel derives from QFrame, so it is ruled out here: only a drawn frame that holds the
        // widget's top left corner bounds it.
        if (frame && !qobject_cast<const QLabel *>(sibling) && frame->frameShape() != QFrame::NoFrame
            && s.contains(g.topLeft()))
            right = qMin(right, s.right() - frame->frameWidth());
        // The two vertical comparisons ask whether the button overlaps the widget's height at all;
        // the tops need not be aligned.
        if (qobject_cast<const QAbstractButton *>(sibling) && s.x() > g.x() && s.top() < g.bottom()
            && s.bottom() > g.top())
            right = qMin(right, s.x());
    }
    return right - g.x();
}

void checkLabel(const QLabel *label, QStringList &unfit)
{
    const QString shown = label->text();
    // The text of a rich text label contains its markup, so its measured width would say nothing.
    if (shown.isEmpty() || label->textFormat() == Qt::RichText)
        return;
    const int width = label->fontMetrics().horizontalAdvance(shown);
    const int margins = label->contentsMargins().left() + label->contentsMargins().right();
    // The first test catches a label that fits its own width but reaches under a neighbour, the
    // second one whose margins or frame leave too little inside. A text that is too wide is
    // reported as that alone, whatever its hint.
    if (width > room(label, label->width()) - margins || width > label->contentsRect().width())
        unfit << describe(label, shown) + QStringLiteral(" runs past its place");
    else if (shown.endsWith(kEllipsis) && !cutWithHint(shown, label->toolTip()))
        unfit << describe(label, shown) + QStringLiteral(" is cut without its whole text as hint");
}

void checkPictureButton(const PictureButton *button, QStringList &unfit)
{
    // The "&" of a shortcut is not drawn as a character, so it must not count as a difference from
    // the shown caption.
    const QString whole = withoutMnemonic(button->text());
    const QString shown = button->shownCaption();
    // Measured in the caption's own font, which may differ from the widget's.
    if (QFontMetrics(button->captionFont()).horizontalAdvance(shown) > button->captionRect().width())
        unfit << describe(button, shown) + QStringLiteral(" runs past its button");
    else if (shown != whole && !(cutWithHint(shown, button->hint()) && button->hint().startsWith(whole)))
        unfit << describe(button, shown) + QStringLiteral(" is cut without its whole text as hint");
    // Not an else branch: a button can be reported both for its caption and for its position. The
    // room is smaller than the width when the parent, a frame or the next button begins to cover
    // it.
    if (room(button, button->width()) < button->width())
        unfit << describe(button, shown) + QStringLiteral(" lies under another");
}

void checkCheckBox(const QCheckBox *box, QStringList &unfit)
{
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    // The style tells where the text goes beside the box. As room counts from the widget's left
    // edge, the text's offset is taken off it: with a room of 100 and contents at x 20, 80 remain.
    const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QString shown = withoutMnemonic(box->text());
    const int width = box->fontMetrics().horizontalAdvance(shown);
    if (width > contents.width() || width > room(box, box->width()) - contents.x())
        unfit << describe(box, shown) + QStringLiteral(" runs past its place");
    else if (shown.endsWith(kEllipsis) && !cutWithHint(shown, box->toolTip()))
        unfit << describe(box, shown) + QStringLiteral(" is cut without its whole text as hint");
}

// Tabs sit side by side within their bar; one cut by the bar holds its whole text as hint.
void checkTabBar(const QTabBar *bar, QStringList &unfit)
{
    for (int i = 0; i < bar->count(); ++i) {
        const QString whole = withoutMnemonic(bar->tabText(i));
        // right() is the last pixel inside the tab, so in a bar 200 wide it may be 199 at most.
        // The bar's parent is named in the report.
        if (bar->tabRect(i).right() >= bar->width())
            unfit << describe(bar->parentWidget(), whole) + QStringLiteral(" is a tab past its bar");
        else if (bar->fontMetrics().horizontalAdvance(whole) > bar->tabRect(i).width()
                 && bar->tabToolTip(i) != whole)
            unfit << describe(bar->parentWidget(), whole) + QStringLiteral(" is a cut tab, no hint");
    }
}

// The editors' grid fits its captions itself: shrunk, then cut with "…", the whole in its hint.
void checkGridHeader(const EditorGrid *grid, QStringList &unfit)
{
    const auto *header = grid->findChild<QTableWidget *>()->horizontalHeader();
    // Columns count from 1 here, hence the <=. Row 0 gives the whole caption, with which the shown
    // one is compared.
    for (int col = 1; col <= header->count(); ++col) {
        const QString whole = grid->cells(col, 0);
        const QString shown = grid->shownHeader(col);
        if (shown != whole && !shown.endsWith(kEllipsis))
            unfit << describe(grid, whole) + QStringLiteral(" heads a column too narrow, not cut");
    }
}

void checkHeader(const QHeaderView *header, QStringList &unfit)
{
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const QAbstractItemModel *model = header->model();
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QString text = model->headerData(i, header->orientation()).toString();
        const QString hint = model->headerData(i, header->orientation(), Qt::ToolTipRole).toString();
        // A highlighting header shows the sections of a selection in bold.
        QFont font = header->font();
        // Measured in bold even when nothing is selected, so that a caption which fits now does
        // not get cut once its column is selected.
        font.setBold(font.bold() || header->highlightSections());
        // The margin lies on both sides: a text of 50 with a margin of 4 needs 58, so a section of
        // 56 calls for a hint equal to the text.
        const int width = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
        // The header cuts a text too wide with "…" itself; the hint must then hold it whole.
        if (width > header->sectionSize(i) && hint != text)
            unfit << describe(header->parentWidget(), text)
                         + QStringLiteral(" heads a column too narrow, no hint");
    }
}

QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// A cell's text is cut by the view itself; its hint must then hold it whole.
void checkCells(const QTreeWidget *list, QStringList &unfit)
{
    const QHeaderView *header = list->header();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = list->topLevelItem(row);
        for (int column = 0; column < list->columnCount(); ++column) {
            const QString text = item->text(column);
            // The view's own size hint covers what the cell needs beside the text, such as an icon
            // and margins, which the font's measure alone would miss.
            const int needed = list->sizeHintForIndex(list->model()->index(row, column)).width();
            // The view cuts the end: the hint must hold it (a hint may wrap, so blanks do not count).
            if (!text.isEmpty() && needed > header->sectionSize(column)
                && !withoutBlanks(item->toolTip(column)).contains(withoutBlanks(text).right(20)))
                unfit << describe(list, text) + QStringLiteral(" is cut in its cell, no hint");
        }
    }
}

bool isGridHeader(const QHeaderView *header)
{
    // The grid's header belongs to the table widget inside it, so the EditorGrid is the
    // grandparent. Such a header is left to checkGridHeader, as the grid cuts its captions by its
    // own rule.
    return header->parentWidget() && qobject_cast<const EditorGrid *>(header->parentWidget()->parentWidget());
}

} // namespace

QStringList unfitTexts(const QWidget *window)
{
    QStringList unfit;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        // Asks whether the widget would show if the window did, so pages that are not in front are
        // passed over; a test must bring each page forward and call again.
        if (!w->isVisibleTo(window))
            continue;
        // The first matching type decides, and a widget gets one check. A tree widget's header is
        // a child widget of its own, so the loop meets it separately and checkCells need not look
        // at captions.
        if (const auto *label = qobject_cast<const QLabel *>(w))
            checkLabel(label, unfit);
        else if (const auto *button = qobject_cast<const PictureButton *>(w))
            checkPictureButton(button, unfit);
        else if (const auto *list = qobject_cast<const QTreeWidget *>(w))
            checkCells(list, unfit);
        else if (const auto *box = qobject_cast<const QCheckBox *>(w))
            checkCheckBox(box, unfit);
        else if (const auto *bar = qobject_cast<const QTabBar *>(w))
            checkTabBar(bar, unfit);
        else if (const auto *grid = qobject_cast<const EditorGrid *>(w))
            checkGridHeader(grid, unfit);
        else if (const auto *header = qobject_cast<const QHeaderView *>(w);
                 header && header->orientation() == Qt::Horizontal && !isGridHeader(header))
            checkHeader(header, unfit);
    }
    return unfit;
}
