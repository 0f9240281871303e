#include "ui/UParGen.h"

TFParGen::TFParGen(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFParGen"));
}

void TFParGen::Set_Lang()
{
}
