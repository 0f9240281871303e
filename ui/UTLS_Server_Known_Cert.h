#pragma once

#include "core/KnownCertList.h"
#include "tableeditor/TableEditor.h"
#include "ui/FileDialogs.h"

#include <QHash>

class CertificateDetails;
class PictureButton;
class QPlainTextEdit;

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
    // The current row's certificate decoded, and its whole text.
    CertificateDetails *L_Details = nullptr;
    QPlainTextEdit *M_Pem = nullptr;

protected:
    void clearRows() override;
    void showFileRows() override;
    // The list has no rules: whatever the table holds is stored.
    FileResult saveRows(WhenChanged when) override;

private:
    void Init_Table();
    void createDetails();
    void showDetails();
    QList<TKnown_Cert_Row> tableRows() const;
    void showRows(const QList<TKnown_Cert_Row> &rows);
    void Btn_ImportPemClick();
    void Btn_ExportPemClick();
    FileDialogs::Place pemPlace(const QString &name) const;

    QHash<QString, QString> m_lines; // the line a certificate text is shown as
};
