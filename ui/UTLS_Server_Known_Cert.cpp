#include "ui/UTLS_Server_Known_Cert.h"

TFTLS_Server_Known_Cert::TFTLS_Server_Known_Cert(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFTLS_Server_Known_Cert"));
}

void TFTLS_Server_Known_Cert::Set_Lang()
{
}
