#pragma once

#include "core/VariableList.h"
#include "tableeditor/TableEditor.h"
#include "ui/FileDialogs.h"

class ByteMapPane;
class CellMarks;
class QLineEdit;
class PictureButton;

// Step 3: the IEC 61850 variables of the open configuration, one per grid row.
class TFIEC61850_Variables : public TableEditor
{
    Q_OBJECT
public:
    explicit TFIEC61850_Variables(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

    EditorGrid *ACG = nullptr;
    ByteMapPane *P_ByteMap = nullptr;
    PictureButton *Btn_Map = nullptr;
    PictureButton *Btn_ImportCsv = nullptr;
    PictureButton *Btn_ExportCsv = nullptr;
    // A byte's number or part of a row's name: the map outlines the byte, the grid goes to the row.
    QLineEdit *E_FindByte = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void clearRows() override;
    void showFileRows() override;
    FileResult saveRows(WhenChanged when) override;
    bool Controllo_dati() override;
    int fieldColumn(const QString &field) const override;

private:
    void FormCreate();
    QList<TIEC61850_Var_Row> tableRows() const;
    void showRows(const QList<TIEC61850_Var_Row> &rows);
    void createByteMap();
    void createFindBox();
    // The map with the text being typed in the current cell, before the cell takes it.
    void previewTyped(const QString &text);
    // The map follows the grid once per turn of the event loop, however many cells changed.
    void scheduleMapUpdate();
    void updateMap();
    // Frames the cells that break a rule, with its message as their hint.
    void markRuleBreaks();
    void createExchangeButtons();
    void Btn_ImportCsvClick();
    void Btn_ExportCsvClick();
    FileDialogs::Place csvPlace(const QString &name) const;

    CellMarks *m_marks = nullptr;
    bool m_mapPending = false;
};
