#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QTableWidget;
class QTableWidgetItem;
class QWheelEvent;

// The table editors' grid as the row logic sees it. Cells are addressed by
// real column and row: row 0 is the header, column 0 the row number, both
// fixed on screen. A data cell either keeps a text or, when made a check-box
// cell, a state of its own.
class EditorGrid : public QWidget
{
    Q_OBJECT
public:
    enum class CellEditor { Text, MultiLineText, List, EditableList, CheckText };

    EditorGrid(int columns, int rows, QWidget *parent = nullptr);

    int rowCount() const;
    int visibleColumnCount() const;
    int hiddenColumnCount() const;
    int realColumnCount() const { return visibleColumnCount() + hiddenColumnCount(); }

    QString cells(int col, int row) const;
    void setCells(int col, int row, const QString &text);

    void addCheckBox(int col, int row, bool on);
    bool hasCheckBox(int col, int row) const;
    bool checked(int col, int row) const;
    void setChecked(int col, int row, bool on);

    // CheckText shows "Y" ticked and every other text unticked.
    void setColumnEditor(int col, CellEditor kind, const QStringList &choices = {});
    CellEditor editorKind(int col) const;
    QStringList choices(int col) const;

    // The column is counted over the shown columns, the row over all rows.
    int currentColumn() const;
    int currentRow() const;
    void setCurrent(int col, int row);
    void selectRow(int row);
    // Selects rows first to last, the first one current, and scrolls them into view.
    void showRows(int first, int last);
    void autoSizeColumn(int col);
    int realColumn(int displayed) const;

    void setColumnHidden(int col, bool hidden);
    void setColumnWidth(int col, int width);
    int columnWidth(int col) const;
    // A column's background and alignment, which its cells show: kept once for the column.
    void setColumnColour(int col, const QColor &colour);
    void setColumnAlignment(int col, Qt::Alignment alignment);
    QVariant columnLook(int col, int role) const;
    void setDataRowHeight(int height);
    void setHeaderHeight(int height);
    // A data column's caption as drawn: smaller, or cut with an ellipsis when too long.
    QString shownHeader(int col) const;
    // 0 keeps the system's wheel step.
    void setRowsPerWheelNotch(int rows);
    // Row 1, first shown data column current, scrolled to the top left.
    void showFromTop();

    QTableWidget *table() const { return m_table; }

    // Cell changes between the two calls (they nest) count as one edit.
    void beginEdits();
    void endEdits();
    // The clipboard's text into the current cell, as its editor would take it; false when it takes none.
    bool pasteIntoCurrent();
    // Empties every selected cell that can be typed into.
    void clearSelected();
    // Opens the current list cell with its drop-down list shown.
    bool openCurrentList();

signals:
    // Cell texts or check boxes changed, by the user or by code (once per edit).
    void edited();

public:
    // Notifications with (row, real column); onKeyPress returns true to swallow the key.
    std::function<void(int row, int col)> onClickCell;
    std::function<void(int row, int col)> onDblClickCell;
    std::function<QString(int row, int col)> onGetHint;
    // What a multi-line cell shows in place of its text's first lines; empty keeps them.
    std::function<QString(int row, int col)> onGetDisplay;
    std::function<bool(int key)> onKeyPress;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidgetItem *item(int col, int row) const;
    bool showHint(QEvent *event, int row, int col);
    int displayedColumn(int real) const;
    bool scrollByWheel(QWheelEvent *wheel);

    QTableWidget *m_table = nullptr;
    QWidget *m_corner = nullptr;
    QString m_cornerText;
    QList<CellEditor> m_editors;
    QList<QStringList> m_choices;
    QList<QVariant> m_backgrounds, m_alignments;
    int m_rowsPerNotch = 0;
    int m_wheelRest = 0;
    int m_editDepth = 0;
    bool m_editsChanged = false;
};

// The cell changes of one user action as one edit.
class GridEdits
{
public:
    explicit GridEdits(EditorGrid &grid) : m_grid(grid) { m_grid.beginEdits(); }
    ~GridEdits() { m_grid.endEdits(); }
    GridEdits(const GridEdits &) = delete;
    GridEdits &operator=(const GridEdits &) = delete;

private:
    EditorGrid &m_grid;
};
