#pragma once

#include "ui/UiContext.h"

#include <QDialog>

// Placeholder until the window is built.
class TFSoftOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TFSoftOptions(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

private:
    UiContext &m_ctx;
};
