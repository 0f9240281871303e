#pragma once

#include "core/KnownCertList.h"
#include "tableeditor/TableEditor.h"

class PictureButton;

// Step 4: the certificates the server accepts from its TLS peers.
class TFTLS_Server_Known_Cert : public TableEditor
{
    Q_OBJECT
public:
    explicit TFTLS_Server_Known_Cert(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

    EditorGrid *ASG = nullptr;
    PictureButton *Btn_ImportPem = nullptr;
    PictureButton *Btn_ExportPem = nullptr;

protected:
    void clearRows() override;
    void showFileRows() override;
    // The list has no rules: whatever the table holds is stored.
    FileResult saveRows(WhenChanged when) override;

private:
    void Init_Table();
    QList<TKnown_Cert_Row> tableRows() const;
    void showRows(const QList<TKnown_Cert_Row> &rows);
    void Btn_ImportPemClick();
    void Btn_ExportPemClick();
};
