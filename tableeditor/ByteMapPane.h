#pragma once

#include "lint/DataArrayMap.h"

#include <QHash>
#include <QWidget>

class TextTable;

// The data array under the variables grid: one cell per byte, a colour per
// variable, overlaps red, Digital (Bit) rows per bit; the current row's bytes
// outlined. Hovering names the rows of a byte; a click asks for its row.
class ByteMapPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int BytesPerLine = 72;
    static constexpr int MaxCellWidth = 14;
    static constexpr int CellHeight = 12;
    static constexpr int Margin = 40;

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
    QColor colourOf(int row) const;
    // Narrower cells on a screen too small for the whole width.
    int cellWidth() const;

    const TextTable &m_texts;
    QList<LintVariable> m_variables;
    QList<ByteUse> m_use;
    QHash<int, int> m_indexOfRow;
    int m_currentRow = 0;
};
