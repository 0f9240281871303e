#pragma once

#include "widgets/UiContext.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new configuration and creates it.
class TFNew_Project : public QDialog
{
    Q_OBJECT
public:
    explicit TFNew_Project(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();
    // From now on the dialog copies configuration sourceName (its folder sourceDir)
    // under the new name instead of creating an empty one; the open one stays open.
    void setDuplicateSource(const QString &sourceDir, const QString &sourceName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void Btn_OKClick();

    UiContext &m_ctx;
    QString m_sourceDir;
    QString m_sourceName;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *E_New_Proj = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};
