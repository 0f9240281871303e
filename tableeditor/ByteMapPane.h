#pragma once

#include "lint/DataArrayMap.h"

#include <QColor>
#include <QHash>
#include <QWidget>

class QPainter;
class TextTable;

// How the map draws the index-th variable: eight colours that stay apart for colour-blind
// eyes, each of them solid first, then hatched in one way after another.
struct MapRowStyle
{
    QColor colour;
    Qt::BrushStyle pattern = Qt::SolidPattern;
    bool operator==(const MapRowStyle &) const = default;
};
MapRowStyle mapRowStyle(int index);
// The line under every used byte, dark against a free one's light fill.
QColor usedByteMark();

// The data array under the variables grid: one cell per byte, a style per
// variable, overlaps red, Digital (Bit) rows per bit in two rows of four; the
// current row's bytes outlined; below, a legend naming the rows. Hovering names the
// rows of a byte; a click on a byte or a legend entry asks for its row.
class ByteMapPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BytesPerLine = 56;
    static constexpr int MaxCellWidth = 17;
    static constexpr int CellHeight = 11;
    static constexpr int Margin = 40;
    static constexpr int LegendEntryWidth = 110;
    static constexpr int LegendLineHeight = 14;

    ByteMapPane(const TextTable &texts, QWidget *parent = nullptr);

    void setVariables(QList<LintVariable> variables);
    // The 1-based grid row whose bytes are outlined; 0 for none.
    void setCurrentRow(int row);
    int currentRow() const { return m_currentRow; }

    // -1 outside the array's cells, the spare ones of its last line included.
    int byteAt(const QPoint &pos) const;
    QRect cellRect(int byte) const;
    // The sliver of a bit (0 on the left) inside the byte's cell, as Digital (Bit) rows are drawn.
    QRect bitRect(int byte, int bit) const;
    // What hovering the byte shows.
    QString byteText(int byte) const;
    // Which bytes each row takes, a line a row: the map's text for assistive technology.
    QString rowsText() const;
    // The legend's entry of a grid row; empty for a row the map does not show.
    QRect legendRect(int row) const;
    // Outlines a byte found by its number; -1 for none.
    void setFoundByte(int byte);
    // The first row using the byte numbered by text, or the first whose name holds it; 0 for none.
    int findRow(const QString &text) const;
    QSize sizeHint() const override;
    // Every line of the array shown.
    static int fullHeight();

signals:
    // A click on a used byte: its row, or the next of its rows after the current one.
    void rowClicked(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The rows that use the byte; none for a spare cell or outside the array.
    const QList<int> &rowsOf(int byte) const;
    const LintVariable *variable(int row) const;
    MapRowStyle styleOf(int row) const;
    int rowAtLegend(const QPoint &pos) const;
    void paintLegend(QPainter &p);
    // Narrower cells on a screen too small for the whole width.
    int cellWidth() const;

    const TextTable &m_texts;
    QList<LintVariable> m_variables;
    QList<ByteUse> m_use;
    QHash<int, int> m_indexOfRow;
    int m_currentRow = 0;
    int m_foundByte = -1;
};
