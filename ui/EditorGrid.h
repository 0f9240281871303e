#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QDialog;
class QLabel;
class QTableWidget;
class QTableWidgetItem;
class QWheelEvent;
class PictureButton;
class TextTable;
struct AppSettings;
struct RowClipboard;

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
    void autoSizeColumn(int col);
    int realColumn(int displayed) const;

    void setColumnHidden(int col, bool hidden);
    void setColumnWidth(int col, int width);
    int columnWidth(int col) const;
    void setColumnColour(int col, const QColor &colour);
    void setColumnAlignment(int col, Qt::Alignment alignment);
    void setDataRowHeight(int height);
    void setHeaderHeight(int height);
    // 0 keeps the system's wheel step.
    void setRowsPerWheelNotch(int rows);
    // Row 1, first shown data column current, scrolled to the top left.
    void showFromTop();

    QTableWidget *table() const { return m_table; }

    // Notifications with (row, real column); onKeyPress returns true to swallow the key.
    std::function<void(int row, int col)> onClickCell;
    std::function<void(int row, int col)> onDblClickCell;
    std::function<QString(int row, int col)> onGetHint;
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
    int m_rowsPerNotch = 0;
    int m_wheelRest = 0;
};

// The first lines of a text, each cut after maxChars characters: what a cell can show.
QString cellPreview(const QString &text, int maxLines, int maxChars);

// Row operations of grids whose check-box columns keep "Y"/"N" as text.
void Grid_Delete_Row(int row, EditorGrid &grid);
void Grid_Insert_Row(int row, EditorGrid &grid, bool setEnable);
void Grid_Copy_Row(EditorGrid &grid, int row, RowClipboard &clip);
bool Grid_Paste_Row(EditorGrid &grid, int row, bool Do_Copy, const RowClipboard &clip, const TextTable &texts);

// The same for grids with check-box cells.
void Grid_Delete_Row_Check(int row, EditorGrid &grid, bool setEnable);
void Grid_Insert_Row_Check(int row, EditorGrid &grid, bool setEnable);
void Grid_Copy_Row_Check(EditorGrid &grid, int row, RowClipboard &clip);
bool Grid_Paste_Row_Check(EditorGrid &grid, int row, bool Do_Copy, const RowClipboard &clip, const TextTable &texts);

// Returns true when the key is swallowed.
bool Grid_Enter_Key(EditorGrid &grid, int key, const AppSettings &settings);
void Grid_DblClick_AutoSize(EditorGrid &grid, int row, int col, const AppSettings &settings);

// Header cells of data columns show hints[col - 1]; every other cell none.
QString gridHeaderHint(const QStringList &hints, int row, int col);
// The delete question (its text index, then the row number); true on Yes.
bool confirmDeleteRow(QWidget *parent, const TextTable &texts, int questionIndex, int row);
// The first blank key row when a later row holds text that OK would not save; else 0.
int unsavedRowsStart(const EditorGrid &grid, int keyColumn, bool checkCells);
// True when nothing would be lost or the user says Yes; the question's three
// parts start at questionIndex, the empty row number between them.
bool confirmUnsavedRows(QWidget *parent, const TextTable &texts, int questionIndex, int emptyRow);
// True when nothing changed or the user agrees to lose the changes.
bool confirmDiscardEdits(QWidget *parent, const TextTable &texts, bool changed);
// Click, double-click, key and hint handling that both editors share.
void wireEditorGrid(EditorGrid &grid, const AppSettings &settings, const QStringList &hints);

// Title panel, grid and button panel, laid out alike in both editors.
struct EditorFrame
{
    QWidget *P_Title = nullptr;
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QWidget *P_Button = nullptr;
    PictureButton *Btn_OK = nullptr;
    PictureButton *Btn_Cancel = nullptr;
    PictureButton *Btn_DelRow = nullptr;
    PictureButton *Btn_InsRow = nullptr;
    PictureButton *Btn_CopyRow = nullptr;
    PictureButton *Btn_PasteRow = nullptr;
};

// What the five buttons besides Cancel do; Cancel closes with the Cancel result.
struct EditorActions
{
    std::function<void()> ok, deleteRow, insertRow, copyRow, pasteRow;
};

// Lays out the frame around the grid, sizes the client area and centres it on the screen.
EditorFrame buildEditorFrame(QDialog &dialog, EditorGrid &grid, const EditorActions &actions, QSize clientSize);
// Caption, subtitle, button captions and hints; both editors' blocks place
// them at the same offsets from the block's first index.
void setEditorFrameTexts(QDialog &dialog, EditorFrame &frame, const TextTable &texts, int block);
