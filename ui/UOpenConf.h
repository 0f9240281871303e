#pragma once

#include "widgets/UiContext.h"

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPushButton;

// Lists the existing configurations and returns the one chosen in Name_Conf.
class TFOpenConf : public QDialog
{
    Q_OBJECT
public:
    explicit TFOpenConf(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

    // The chosen name; kept between showings, read by the main window after OK.
    QString Name_Conf;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    void ListBox1Click(int row);
    void Btn_DuplicateClick();
    void Btn_CompareClick();
    QString openName() const;

    UiContext &m_ctx;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QWidget *m_title = nullptr;
    QListWidget *ListBox1 = nullptr;
    QWidget *m_buttons = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Duplicate = nullptr;
    QPushButton *Btn_Compare = nullptr;
};
