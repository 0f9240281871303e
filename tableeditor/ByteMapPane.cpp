#include "tableeditor/ByteMapPane.h"

#include "core/VariableList.h"
#include "text/TextTable.h"
#include "widgets/ToolTips.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <bit>

namespace {

constexpr int kLines = (NByte_IN + ByteMapPane::BytesPerLine - 1) / ByteMapPane::BytesPerLine;
constexpr int kTop = 4;

} // namespace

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
    return {Margin + BytesPerLine * MaxCellWidth + 8, fullHeight()};
}

int ByteMapPane::fullHeight()
{
    return kTop * 2 + kLines * CellHeight;
}

int ByteMapPane::cellWidth() const
{
    return qBound(4, (width() - Margin - 8) / BytesPerLine, MaxCellWidth);
}

void ByteMapPane::setVariables(QList<LintVariable> variables)
{
    m_variables = std::move(variables);
    m_use = dataArrayUse(m_variables);
    m_indexOfRow.clear();
    for (int i = 0; i < m_variables.size(); ++i)
        m_indexOfRow.insert(m_variables[i].row, i);
    update();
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
    // One pixel of white between cells, as between the picture's.
    const QRect cell = cellRect(byte).adjusted(0, 0, -1, -1);
    const int x0 = cell.left() + bit * cell.width() / 8;
    const int x1 = cell.left() + (bit + 1) * cell.width() / 8;
    return {x0, cell.top(), qMax(1, x1 - x0), cell.height()};
}

int ByteMapPane::byteAt(const QPoint &pos) const
{
    if (pos.x() < Margin || pos.y() < kTop)
        return -1;
    const int column = (pos.x() - Margin) / cellWidth();
    const int line = (pos.y() - kTop) / CellHeight;
    const int byte = line * BytesPerLine + column;
    // The last line's cells after the array's last byte are spare.
    return column < BytesPerLine && byte < NByte_IN ? byte : -1;
}

const LintVariable *ByteMapPane::variable(int row) const
{
    const auto it = m_indexOfRow.constFind(row);
    return it == m_indexOfRow.constEnd() ? nullptr : &m_variables[*it];
}

QColor ByteMapPane::colourOf(int row) const
{
    return QColor(dataArrayColour(m_indexOfRow.value(row)));
}

const QList<int> &ByteMapPane::rowsOf(int byte) const
{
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
        if (u.overlap || u.rows.isEmpty()) {
            p.fillRect(cell, u.overlap ? overlap : free);
            continue;
        }
        // Bit rows share a byte bit by bit: eight slivers, bit 0 on the left.
        quint8 bits[8] = {};
        bool byBit = false;
        int owner[8] = {};
        for (int row : u.rows) {
            const quint8 mask = bitMask(variable(row)->value);
            byBit = byBit || mask != 0xFF;
            for (int k = 0; k < 8; ++k)
                if (mask & (1u << k)) {
                    ++bits[k];
                    owner[k] = row;
                }
        }
        if (!byBit) {
            p.fillRect(cell, colourOf(u.rows.first()));
            continue;
        }
        p.fillRect(cell, free);
        for (int k = 0; k < 8; ++k)
            if (bits[k] > 0)
                p.fillRect(bitRect(b, k), colourOf(owner[k]));
    }
    if (const LintVariable *v = variable(m_currentRow)) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        const qint64 first = firstByte(v->value);
        for (qint64 b = qMax<qint64>(first, 0); b < first + byteCount(v->value) && b < NByte_IN; ++b)
            p.drawRect(cellRect(int(b)).adjusted(1, 1, -1, -1));
    }
}

void ByteMapPane::mousePressEvent(QMouseEvent *event)
{
    const QList<int> &rows = rowsOf(byteAt(event->position().toPoint()));
    if (event->button() != Qt::LeftButton || rows.isEmpty())
        return QWidget::mousePressEvent(event);
    const qsizetype at = rows.indexOf(m_currentRow);
    emit rowClicked(rows[(at + 1) % rows.size()]);
}

bool ByteMapPane::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int byte = byteAt(help->pos());
        if (byte < 0)
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), literalToolTip(byteText(byte)), this, cellRect(byte));
        return true;
    }
    return QWidget::event(event);
}
