#pragma once

#include "ui/UiContext.h"

#include <QDialog>

// Placeholder until the window is built.
class TFParGen : public QDialog
{
    Q_OBJECT
public:
    explicit TFParGen(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

private:
    UiContext &m_ctx;
};
