#pragma once

#include "base/Result.h"

#include <QList>
#include <QSize>

#include <functional>

class EditorGrid;
class PictureButton;
class QDialog;
class QLabel;
class QWidget;
class TextTable;

// The delete question (its text index, then the row number); true on Yes.
bool confirmDeleteRow(QWidget *parent, const TextTable &texts, int questionIndex, int row);
// True when nothing would be lost or the user says Yes; the question's three
// parts start at questionIndex, the empty row number between them.
bool confirmUnsavedRows(QWidget *parent, const TextTable &texts, int questionIndex, int emptyRow);
// True when nothing changed or the user agrees to lose the changes.
bool confirmDiscardEdits(QWidget *parent, const TextTable &texts, bool changed);

// An editor's OK after its checks: saves file of c through save and closes the
// dialog. When the file changed on disk since the window read it, first asks
// whether to overwrite it, reload it (through reload) or go back, the default; a
// failed save is shown and the dialog stays.
enum class ConfigurationFile;
enum class WhenChanged;
struct Configuration;
void saveOnOk(QDialog &dialog, const TextTable &texts, const Configuration &c, ConfigurationFile file,
              const std::function<FileResult(WhenChanged)> &save, const std::function<void()> &reload);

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
EditorFrame buildEditorFrame(QDialog &dialog, EditorGrid &grid, const EditorActions &actions,
                             QSize clientSize);
// Buttons at the right end of the title panel (created on P_Title), kept there as the
// window's width changes: the button panel has no room left on a small screen.
class QPushButton;
void placeTitleButtons(EditorFrame &frame, const QList<QPushButton *> &buttons);
// Caption, subtitle, button captions and hints; both editors' blocks place
// them at the same offsets from the block's first index.
void setEditorFrameTexts(QDialog &dialog, EditorFrame &frame, const TextTable &texts, int block);
