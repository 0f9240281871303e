#pragma once

#include "ui/UiContext.h"

#include <QDialog>

// Placeholder until the window is built.
class TFTLS_Server_Known_Cert : public QDialog
{
    Q_OBJECT
public:
    explicit TFTLS_Server_Known_Cert(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

private:
    UiContext &m_ctx;
};
