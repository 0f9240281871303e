#pragma once

#include "ui/UiContext.h"

#include <QDialog>

// Placeholder until the window is built.
class TFIEC61850_Variables : public QDialog
{
    Q_OBJECT
public:
    explicit TFIEC61850_Variables(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

private:
    UiContext &m_ctx;
};
