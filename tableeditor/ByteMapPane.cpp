/*
 * Draws the data array as a grid of byte cells with a legend of rows below, and turns clicks and
 * tool tips on either back into row numbers. setVariables stores the list and derives from it the
 * use of each byte and the index of each row; painting, hit tests and texts only read these three,
 * so they must change together. The lookups return row 0 for no row and byte -1 for no byte. A
 * click is announced with rowClicked, while the current row changes only through setCurrentRow.
 */
#include "tableeditor/ByteMapPane.h"

#include "text/Message.h"

#include "core/VariableList.h"
#include "text/TextTable.h"
#include "widgets/ToolTips.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <bit>

namespace {

// Rounded up, so that a last line that is only partly filled still gets its height.
constexpr int kLines = (NByte_IN + ByteMapPane::BytesPerLine - 1) / ByteMapPane::BytesPerLine;
constexpr int kTop = 4;
constexpr int kLegendTop = kTop + kLines * ByteMapPane::CellHeight + 6;
// Room for the legend of a full list at the editor's width.
constexpr int kLegendLines = 5;

void fillStyled(QPainter &p, const QRect &rect, const MapRowStyle &style)
{
    if (style.pattern == Qt::SolidPattern)
        return p.fillRect(rect, style.colour);
    // A light ground and the hatching in the colour itself: pale ones stay visible.
    p.fillRect(rect, style.colour.lighter(130));
    p.fillRect(rect, QBrush(style.colour.darker(170), style.pattern));
}

// A used byte is underlined, so that it stands apart from a free one by more than
// its colour; the line keeps the cell's fill in sight however narrow the cells.
void markUsed(QPainter &p, const QRect &cell)
{
    // bottom() is the last pixel row inside the rectangle, so this covers the cell's two lowest
    // ones.
    p.fillRect(QRect(cell.left(), cell.bottom() - 1, cell.width(), 2), usedByteMark());
}

} // namespace

QColor usedByteMark()
{
    return QColor(0x33, 0x33, 0x33);
}

MapRowStyle mapRowStyle(int index)
{
    // Paul Tol's muted scheme without its rose, nearest the overlaps' red.
    static const QRgb colours[] = {0x332288, 0x88CCEE, 0x44AA99, 0x117733,
                                   0x999933, 0xDDCC77, 0xAA4499, 0x882255};
    static const Qt::BrushStyle patterns[] = {Qt::SolidPattern,    Qt::BDiagPattern, Qt::FDiagPattern,
                                              Qt::HorPattern,      Qt::VerPattern,   Qt::CrossPattern,
                                              Qt::DiagCrossPattern};
    // The colour changes with each index and the pattern after every 8: index 9 is colour 1 with
    // pattern 1. 8 colours by 7 patterns make 56 styles, so index 56 looks like index 0 again.
    const int n = int(std::size(colours));
    const int i = qMax(0, index);
    return {QColor(colours[i % n]), patterns[(i / n) % int(std::size(patterns))]};
}

ByteMapPane::ByteMapPane(const TextTable &texts, QWidget *parent) : QWidget(parent), m_texts(texts)
{
    setObjectName(QStringLiteral("P_ByteMap"));
    setMouseTracking(true);
    // Whole when there is room; a window made smaller than the map takes from it too.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setMaximumHeight(sizeHint().height());
    m_use = dataArrayUse({});
}

QSize ByteMapPane::sizeHint() const
{
    // The 8 is the same spare width that cellWidth takes off, so at this size the cells come out
    // at exactly MaxCellWidth.
    return {Margin + BytesPerLine * MaxCellWidth + 8, fullHeight()};
}

int ByteMapPane::fullHeight()
{
    return kLegendTop + kLegendLines * LegendLineHeight + kTop;
}

int ByteMapPane::cellWidth() const
{
    // At 4 pixels the cells stop shrinking; in a still narrower widget the right end of the map is
    // cut off.
    return qBound(4, (width() - Margin - 8) / BytesPerLine, MaxCellWidth);
}

void ByteMapPane::setVariables(QList<LintVariable> variables)
{
    // The order counts: the use and the index are built from the stored list, and rowsText reads
    // both the list and the use.
    m_variables = std::move(variables);
    m_use = dataArrayUse(m_variables);
    m_indexOfRow.clear();
    for (int i = 0; i < m_variables.size(); ++i)
        m_indexOfRow.insert(m_variables[i].row, i);
    // The map is a picture: a screen reader reads which row takes which bytes instead.
    setAccessibleName(m_texts.text(1323));
    setAccessibleDescription(rowsText());
    update();
}

QString ByteMapPane::rowsText() const
{
    QStringList lines;
    for (const LintVariable &v : std::as_const(m_variables)) {
        // The outermost bytes that list the row; a row with no byte in the array keeps -1 and gets
        // no line.
        int first = -1, last = -1;
        for (int b = 0; b < m_use.size(); ++b) {
            if (m_use[b].rows.contains(v.row)) {
                first = first < 0 ? b : first;
                last = b;
            }
        }
        if (first >= 0)
            lines << formatText(m_texts.text(3603), {QString::number(v.row) + u' ' + v.value.Name,
                                                     QString::number(first), QString::number(last)});
    }
    return lines.join(u'\n');
}

void ByteMapPane::setCurrentRow(int row)
{
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    update();
}

QRect ByteMapPane::cellRect(int byte) const
{
    const int w = cellWidth();
    return {Margin + (byte % BytesPerLine) * w, kTop + (byte / BytesPerLine) * CellHeight, w, CellHeight};
}

QRect ByteMapPane::bitRect(int byte, int bit) const
{
    // One pixel of white between cells, as between the picture's; bits 0-3 above, 4-7 below.
    const QRect cell = cellRect(byte).adjusted(0, 0, -1, -1);
    const int column = bit % 4;
    const int line = bit / 4;
    // Edges are multiplied before dividing, so a width that 4 doesn't divide leaves no gap: 10
    // pixels split at 0, 2, 5, 7 and 10. qMax keeps a bit visible where two edges fall together.
    const int x0 = cell.left() + column * cell.width() / 4;
    const int x1 = cell.left() + (column + 1) * cell.width() / 4;
    const int y0 = cell.top() + line * cell.height() / 2;
    const int y1 = cell.top() + (line + 1) * cell.height() / 2;
    return {x0, y0, qMax(1, x1 - x0), qMax(1, y1 - y0)};
}

QRect ByteMapPane::legendRect(int row) const
{
    const auto it = m_indexOfRow.constFind(row);
    if (it == m_indexOfRow.constEnd())
        return {};
    // As wide as the room allows, narrower when a long list would need more lines than there are.
    const int rows = int(m_variables.size());
    // The largest of three: one entry, as many full-width entries as fit, and as many as it takes
    // to stay within kLegendLines. 50 rows need (50 + 4) / 5 = 10 per line, and entry shrinks to
    // match.
    const int perLine =
        std::max({1, (width() - Margin) / LegendEntryWidth, (rows + kLegendLines - 1) / kLegendLines});
    const int entry = qMin(LegendEntryWidth, (width() - Margin) / perLine);
    return {Margin + (*it % perLine) * entry, kLegendTop + (*it / perLine) * LegendLineHeight, entry - 4,
            LegendLineHeight - 2};
}

int ByteMapPane::rowAtLegend(const QPoint &pos) const
{
    // Rows count from 1, so 0 is free to mean that no entry was hit.
    for (const LintVariable &v : m_variables)
        if (legendRect(v.row).contains(pos))
            return v.row;
    return 0;
}

void ByteMapPane::setFoundByte(int byte)
{
    m_foundByte = byte;
    update();
}

int ByteMapPane::findRow(const QString &text) const
{
    bool number = false;
    const int byte = text.trimmed().toInt(&number);
    // A number is looked up as a byte and not as part of a name; if several rows use that byte,
    // the first is taken.
    if (number)
        return byte >= 0 && byte < NByte_IN && !rowsOf(byte).isEmpty() ? rowsOf(byte).first() : 0;
    // The emptiness test matters: contains() holds for an empty text, which would then find the
    // first row.
    for (const LintVariable &v : m_variables)
        if (!text.trimmed().isEmpty() && v.value.Name.contains(text.trimmed(), Qt::CaseInsensitive))
            return v.row;
    return 0;
}

int ByteMapPane::byteAt(const QPoint &pos) const
{
    // Tested before dividing, because integer division rounds towards zero: a point just left of
    // the margin would otherwise land in column 0.
    if (pos.x() < Margin || pos.y() < kTop)
        return -1;
    const int column = (pos.x() - Margin) / cellWidth();
    const int line = (pos.y() - kTop) / CellHeight;
    const int byte = line * BytesPerLine + column;
    // The last line's cells after the array's last byte are spare.
    return column < BytesPerLine && byte < NByte_IN ? byte : -1;
}

// The pointer leads into m_variables, so it must not be kept beyond the next setVariables.
const LintVariable *ByteMapPane::variable(int row) const
{
    const auto it = m_indexOfRow.constFind(row);
    return it == m_indexOfRow.constEnd() ? nullptr : &m_variables[*it];
}

MapRowStyle ByteMapPane::styleOf(int row) const
{
    // A row that isn't in the list falls back to index 0 and so takes the first style.
    return mapRowStyle(m_indexOfRow.value(row));
}

const QList<int> &ByteMapPane::rowsOf(int byte) const
{
    // A lasting empty list, so that a reference can be returned for byte -1 as well.
    static const QList<int> none;
    return byte >= 0 && byte < m_use.size() ? m_use[byte].rows : none;
}

QString ByteMapPane::byteText(int byte) const
{
    if (byte < 0 || byte >= m_use.size())
        return QString();
    QStringList rows;
    for (int row : rowsOf(byte)) {
        const LintVariable *v = variable(row);
        // v needs no null test, as the rows in m_use come from the same list as m_indexOfRow. A
        // mask other than 0xFF has one bit set, so the zeros below it give the bit's number: 0x10
        // gives 4.
        const quint8 mask = bitMask(v->value);
        // One call each: a Name holding "%2" must not take the bit.
        rows << (mask == 0xFF ? m_texts.text(1322).arg(QString::number(row), v->value.Name)
                              : m_texts.text(1325).arg(QString::number(row), v->value.Name,
                                                       QString::number(std::countr_zero(unsigned(mask)))));
    }
    return m_texts.text(1320).arg(QString::number(byte),
                                  rows.isEmpty() ? m_texts.text(1321) : rows.join(QStringLiteral(", ")));
}

void ByteMapPane::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor free(dataArrayFreeColour());
    const QColor overlap(dataArrayOverlapColour());
    QFont small = font();
    small.setPixelSize(CellHeight - 3);
    p.setFont(small);
    p.setPen(palette().color(QPalette::WindowText));
    for (int line = 0; line < kLines; ++line)
        p.drawText(QRect(0, kTop + line * CellHeight, Margin - 6, CellHeight),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(line * BytesPerLine));
    // White lines between the cells, as the picture's strokes.
    p.fillRect(QRect(Margin, kTop, BytesPerLine * cellWidth(), kLines * CellHeight), Qt::white);
    for (int b = 0; b < m_use.size(); ++b) {
        const ByteUse &u = m_use[b];
        const QRect cell = cellRect(b).adjusted(0, 0, -1, -1);
        if (u.rows.isEmpty()) {
            p.fillRect(cell, free);
            continue;
        }
        // An overlapped byte shows the overlap colour over the whole cell, so its rows' own styles
        // appear only in the legend.
        if (u.overlap) {
            p.fillRect(cell, overlap);
            markUsed(p, cell);
            continue;
        }
        // Bit rows share a byte bit by bit: eight slivers, bit 0 on the left.
        quint8 bits[8] = {};
        bool byBit = false;
        int owner[8] = {};
        for (int row : u.rows) {
            // One mask of less than a whole byte switches the cell to drawing by bits, where
            // unused bits keep the free colour.
            const quint8 mask = bitMask(variable(row)->value);
            byBit = byBit || mask != 0xFF;
            for (int k = 0; k < 8; ++k)
                if (mask & (1u << k)) {
                    ++bits[k];
                    owner[k] = row;
                }
        }
        if (!byBit) {
            fillStyled(p, cell, styleOf(u.rows.first()));
        } else {
            p.fillRect(cell, free);
            for (int k = 0; k < 8; ++k)
                if (bits[k] > 0)
                    fillStyled(p, bitRect(b, k), styleOf(owner[k]));
        }
        markUsed(p, cell);
    }
    // paintLegend leaves its own font and pen in p, so the outlines drawn after it set their pen
    // anew.
    paintLegend(p);
    if (const LintVariable *v = variable(m_currentRow)) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        // 64-bit and cut at both ends of the array, so that a row reaching outside it is outlined
        // only where there are cells.
        const qint64 first = firstByte(v->value);
        for (qint64 b = qMax<qint64>(first, 0); b < first + byteCount(v->value) && b < NByte_IN; ++b)
            p.drawRect(cellRect(int(b)).adjusted(1, 1, -1, -1));
    }
    // Over the current row's outline: the byte looked for stays in sight.
    if (m_foundByte >= 0 && m_foundByte < NByte_IN) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cellRect(m_foundByte).adjusted(0, 0, -1, -1));
    }
}

void ByteMapPane::paintLegend(QPainter &p)
{
    QFont small = font();
    small.setPixelSize(LegendLineHeight - 4);
    p.setFont(small);
    p.setPen(palette().color(QPalette::WindowText));
    for (const LintVariable &v : std::as_const(m_variables)) {
        const QRect entry = legendRect(v.row);
        const QRect swatch(entry.left(), entry.top() + 1, 14, entry.height() - 2);
        fillStyled(p, swatch, styleOf(v.row));
        p.drawRect(swatch.adjusted(0, 0, -1, -1));
        const QRect text = entry.adjusted(18, 0, 0, 0);
        const QString label = QString::number(v.row) + u' ' + v.value.Name;
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(label, Qt::ElideRight, text.width()));
    }
    // Drawn after all the entries, so that no later swatch or label covers the frame.
    if (const LintVariable *v = variable(m_currentRow)) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(legendRect(v->row).adjusted(-1, 0, 1, 0));
    }
}

void ByteMapPane::mousePressEvent(QMouseEvent *event)
{
    if (const int row = rowAtLegend(event->position().toPoint());
        row > 0 && event->button() == Qt::LeftButton)
        return emit rowClicked(row);
    const QList<int> &rows = rowsOf(byteAt(event->position().toPoint()));
    if (event->button() != Qt::LeftButton || rows.isEmpty())
        return QWidget::mousePressEvent(event);
    // Repeated clicks walk through the rows of a byte, once the current row follows the signal: on
    // rows 3, 7 and 9 with 7 current the next is 9, then 3 again. A current row that isn't among
    // them gives -1 + 1 = 0, the first row.
    const qsizetype at = rows.indexOf(m_currentRow);
    emit rowClicked(rows[(at + 1) % rows.size()]);
}

bool ByteMapPane::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int byte = byteAt(help->pos());
        if (const int row = rowAtLegend(help->pos()); row > 0 && variable(row)) {
            QToolTip::showText(help->globalPos(),
                               literalToolTip(QString::number(row) + u' ' + variable(row)->value.Name), this,
                               legendRect(row));
            return true;
        }
        if (byte < 0)
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), literalToolTip(byteText(byte)), this, cellRect(byte));
        // The event counts as handled even when there was only a tip to hide.
        return true;
    }
    return QWidget::event(event);
}
