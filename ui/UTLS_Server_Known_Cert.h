#pragma once

#include "core/KnownCertList.h"
#include "ui/EditorGrid.h"
#include "ui/UiContext.h"

#include <QDialog>

// Step 4: the certificates the server accepts from its TLS peers.
class TFTLS_Server_Known_Cert : public QDialog
{
    Q_OBJECT
public:
    explicit TFTLS_Server_Known_Cert(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

    EditorGrid *ASG = nullptr;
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
    void Init_Table();
    void FormShow();
    void Btn_OKClick();
    // The list has no rules: whatever the table holds is stored.
    bool Controllo_dati() { return true; }
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();

    QList<TKnown_Cert_Row> tableRows() const;
    void showRows(const QList<TKnown_Cert_Row> &rows);

    UiContext &m_ctx;
    EditorFrame m_frame;
    QList<TKnown_Cert_Row> m_shownRows;
};
