/*
 * Declares the options dialog, which shares the workspace and text table through UiContext and
 * pages through a list of languages, six slots at a time. Changes that reach beyond the dialog go
 * out through two callbacks its owner supplies, one for a language switch and one for the version
 * timer.
 */
#pragma once

#include "net/VersionCheck.h"
#include "widgets/UiContext.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>

// Names alone are enough here, as the class holds only pointers to these widgets.
class QCheckBox;
class QSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class LinkLabel;

// Software options: the language, the internet options and the table settings.
class TFSoftOptions : public QDialog
{
    Q_OBJECT
public:
    static constexpr int SlotCount = 6;

    explicit TFSoftOptions(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

    // Called after a confirmed language switch so that every window takes the
    // new texts; without it only this dialog does.
    void setChangeLanguage(std::function<void()> changeLanguage);
    // Called by OK to enable or disable the main window's version timer.
    void setArmVersionTimer(std::function<void()> arm);
    // Keeps its own copy, so a later change to the caller's server needs another call.
    void setVersionServer(const VersionServer &server) { m_server = server; }

    void FormShow();
    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    void Btn_NextClick(bool next);
    // I_L and L_L are indexed 0 to 5, so slot 6 cannot serve as an index as it stands.
    void LangClick(int slot); // slot 1 to 6
    void Update_CheckBox();
    void Btn_Check_UpdateClick();
    void Btn_OKClick();

    // A reference to the dialog's own list: copy it if it must outlive the dialog.
    const QStringList &languages() const { return SL_Languages; }
    QString languageInUse() const { return Language_In_Use; }
    int shownPage() const { return Show_Page; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    int pageCount() const;
    QString pageText(int page) const;
    QString slotLanguage(int page, int slot) const;
    void showSlot(int slot, const QString &language);

    // Held by reference, so the context must outlive the dialog.
    UiContext &m_ctx;
    // Both callbacks are empty until set, and calling an empty std::function throws, so test
    // before the call.
    std::function<void()> m_changeLanguage;
    std::function<void()> m_armVersionTimer;
    VersionServer m_server;

    int Show_Page = 1;
    bool m_querying = false;
    QStringList SL_Languages;
    QString Language_In_Use;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QTabWidget *PC_Options = nullptr;
    QWidget *TS_Language = nullptr;
    QWidget *TS_Con_Options = nullptr;
    QWidget *TS_Soft_Settings = nullptr;
    QLabel *L_Sel_Lang = nullptr;
    std::array<QLabel *, SlotCount> I_L{};
    std::array<QLabel *, SlotCount> L_L{};
    QPushButton *Btn_Prev = nullptr;
    QPushButton *Btn_Next = nullptr;
    QLabel *L_Page_Lang = nullptr;
    QCheckBox *CB_En_Con = nullptr;
    QCheckBox *CB_Update = nullptr;
    QPushButton *Btn_Check_Update = nullptr;
    LinkLabel *LL_Check_Update = nullptr;
    QCheckBox *CB_Soft_Set_Jump_Table = nullptr;
    QCheckBox *CB_Ask_Reason = nullptr;
    QLabel *L_History_Author = nullptr;
    QLineEdit *E_History_Author = nullptr;
    QCheckBox *CB_DoubleClick_Auto_Size = nullptr;
    QLabel *L_Expiring_Days = nullptr;
    QSpinBox *E_Expiring_Days = nullptr;
    QPushButton *Btn_OK = nullptr;
    QPushButton *Btn_Cancel = nullptr;
};
