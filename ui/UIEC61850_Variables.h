#pragma once

#include "core/VariableList.h"
#include "tableeditor/TableEditor.h"

class ByteMapPane;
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
    // The map follows the grid once per turn of the event loop, however many cells changed.
    void scheduleMapUpdate();
    void updateMap();
    void createExchangeButtons();
    void Btn_ImportCsvClick();
    void Btn_ExportCsvClick();

    bool m_mapPending = false;
};
