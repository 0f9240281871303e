#include "ui/UIEC61850_Variables.h"

TFIEC61850_Variables::TFIEC61850_Variables(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFIEC61850_Variables"));
}

void TFIEC61850_Variables::Set_Lang()
{
}
