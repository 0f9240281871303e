#pragma once

#include "base/Result.h"
#include "core/Configuration.h"
#include "tableeditor/EditorFrame.h"
#include "tableeditor/EditorGrid.h"
#include "widgets/UiContext.h"

#include <QDialog>

class QUndoStack;

// What sets one table editor apart from the other.
struct TableEditorSetup
{
    // Caption, subtitle, then the button captions and hints.
    int textBlock = 0;
    QSize clientSize;
    int deleteQuestion = 0;
    int unsavedQuestion = 0;
    // Column 1 holds check-box cells, not "Y"/"N" texts.
    bool checkCells = false;
    ConfigurationFile file = ConfigurationFile::Variables;
};

// A grid of rows between a title and the OK, Cancel and four row buttons:
// loaded on every showing, checked and stored on OK, guarded on Escape and the close box.
class TableEditor : public QDialog
{
    Q_OBJECT
public:
    ~TableEditor() override;

    QStringList Hint_List;
    bool Do_Copy = false;

    // The table differs from what the showing loaded.
    bool Is_Change() const { return gridTexts() != m_shownTexts; }
    // Typing, list choices and the row buttons of this showing; empty at every showing.
    QUndoStack *undoStack() const { return m_undo; }
    // The next showing starts on this cell (1-based row; the field's column, the
    // row's key column when field is empty) instead of the top left.
    void showCellAtNextShow(int row, const QString &field);

protected:
    TableEditor(UiContext &ctx, const TableEditorSetup &setup, QWidget *parent);
    // Lays the frame around the grid; the subclass has built and set up the grid.
    void buildFrame(EditorGrid *grid);
    void setFrameTexts();

    // Every row to its empty state, then the rows m_conf read when the file loads.
    virtual void clearRows() = 0;
    virtual void showFileRows() = 0;
    // The grid's rows into the file through m_conf.
    virtual FileResult saveRows(WhenChanged when) = 0;
    virtual bool Controllo_dati() { return true; }
    // The grid column of a file's attribute; the key column (2) for any other.
    virtual int fieldColumn(const QString & /*field*/) const { return 2; }

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Escape and the close box; Cancel closes without asking.
    void reject() override;

    UiContext &m_ctx;
    EditorFrame m_frame;
    // The file as this showing read it, and the one way to save it.
    Configuration m_conf;

private:
    void FormShow();
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void addShortcuts();
    // Every data cell, a check box as "Y" or "N".
    QStringList gridTexts() const;
    void showGridTexts(const QStringList &texts);
    // Makes the grid's last edit one undo step.
    void recordEdit();

    TableEditorSetup m_setup;
    EditorGrid *m_grid = nullptr;
    QStringList m_shownTexts;
    QStringList m_lastTexts;
    QUndoStack *m_undo = nullptr;
    bool m_quiet = false;
    int m_startRow = 0;
    QString m_startField;
};
