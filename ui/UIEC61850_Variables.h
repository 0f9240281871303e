#pragma once

#include "core/VariableList.h"
#include "ui/EditorGrid.h"
#include "ui/UiContext.h"

#include <QDialog>

// Step 3: the IEC 61850 variables of the open configuration, one per grid row.
class TFIEC61850_Variables : public QDialog
{
    Q_OBJECT
public:
    explicit TFIEC61850_Variables(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

    EditorGrid *ACG = nullptr;
    QStringList Hint_List;
    bool Do_Copy = false;

    // The table differs from what the showing loaded.
    bool Is_Change() const { return tableRows() != m_shownRows; }

protected:
    void showEvent(QShowEvent *event) override;
    // Escape and the close box; Cancel closes without asking.
    void reject() override;

private:
    void FormCreate();
    void FormShow();
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    bool Controllo_dati();

    QList<TIEC61850_Var_Row> tableRows() const;
    void showRows(const QList<TIEC61850_Var_Row> &rows);

    UiContext &m_ctx;
    EditorFrame m_frame;
    QList<TIEC61850_Var_Row> m_shownRows;
};
