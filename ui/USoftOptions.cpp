#include "ui/USoftOptions.h"

TFSoftOptions::TFSoftOptions(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFSoftOptions"));
}

void TFSoftOptions::Set_Lang()
{
}
