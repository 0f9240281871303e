#pragma once

#include "widgets/UiContext.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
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
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormShow();
    // The names that hold the filter's text, the chosen one kept chosen when it is among them.
    void showNames();
    void ListBox1Click(int row);
    void Btn_DuplicateClick();
    void Btn_CompareClick();
    QString openName() const;

    UiContext &m_ctx;
    QLabel *L_SW_Desc = nullptr;
    QLabel *Label1 = nullptr;
    QWidget *m_title = nullptr;
    QLineEdit *E_Filter = nullptr;
    QListWidget *ListBox1 = nullptr;
    QStringList m_names;
    QWidget *m_buttons = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
    QPushButton *Btn_Duplicate = nullptr;
    QPushButton *Btn_Compare = nullptr;
};
