#pragma once

#include "core/Configuration.h"
#include "core/ParGen.h"
#include "widgets/UiContext.h"

#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QList>

#include <array>
#include <functional>

class CategoryPanel;
class FieldMarks;
class PictureButton;
class ExactTextBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QUndoStack;

// Step 2 of the wizard: the communication parameters of the open
// configuration, in five collapsible panels. Loads ParGen.xml on every show,
// validates and writes it on OK.
class TFParGen : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ClientWidth = 460;
    static constexpr int ClientHeight = 700;

    explicit TFParGen(UiContext &ctx, QWidget *parent = nullptr);
    void Set_Lang();

    void Order_TAB_Panels();
    void Move_GroupBoxs();
    void FormShow();
    // Scrolls the panel group when globalPos lies over it; returns whether
    // the wheel event is handled.
    bool FormMouseWheel(const QPoint &globalPos, int delta);
    void Btn_OKClick();
    void Btn_CancelClick();

    bool Is_Change() const { return m_isChange; }
    // Typing, list choices and clicks of this showing; empty at every showing.
    QUndoStack *undoStack() const { return m_undo; }
    // The controls' values as the file would hold them.
    ParGenData formData() const;
    // The next showing puts the focus on the control of this element of the file.
    void showFieldAtNextShow(const QString &element) { m_startField = element; }
    // The control of an element of the file; nullptr for one the form does not show.
    QWidget *fieldControl(const QString &element) const;
    // When a loaded server certificate is judged (tests set it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using Octets = std::array<QLineEdit *, 4>;
    struct TextBinding
    {
        QWidget *control;
        QString ParGenData::*field;
    };
    struct FlagBinding
    {
        QCheckBox *control;
        bool ParGenData::*field;
    };
    struct ListBinding
    {
        QComboBox *control;
        int ParGenData::*field;
    };
    struct LangBinding
    {
        QWidget *control;
        int caption;
        int hint;
    };

    void FormCreate();
    void buildEthernetPanel(CategoryPanel *panel);
    void buildServerPanel(CategoryPanel *panel);
    void buildTlsPanel(CategoryPanel *panel);
    void buildSerialPanel(CategoryPanel *panel);
    void buildNtpPanel(CategoryPanel *panel);
    void composePanelTitles();
    void linkLabels(QWidget *content);
    void linkChain(const QList<QLineEdit *> &chain);

    QLabel *addLabel(QWidget *content, const QString &name, int row, int caption);
    QLineEdit *addEdit(QWidget *content, const QString &name, int row, int hint, QString ParGenData::*field);
    ExactTextBox *addTextBox(QWidget *content, const QString &name, int row, int hint,
                             QString ParGenData::*field);
    // A "Load…" button beside a PEM box, which reads a file into the box; key: a
    // private key, else certificates.
    QPushButton *addLoadButton(ExactTextBox *box, const QString &name, bool key);
    QPushButton *addRequestButton(ExactTextBox *box, int row);
    void loadPem(ExactTextBox *box, bool key);
    QLabel *addCertificateLine(ExactTextBox *box, const QString &name, int row, int width);
    void requestCertificate();
    FileResult serverCertificateFits(const QString &text) const;
    Octets addOctets(QWidget *content, const QString &baseName, int row, int firstHint,
                     std::array<QString ParGenData::*, 4> fields);
    QCheckBox *addCheck(QWidget *content, const QString &name, int row, int caption, int hint,
                        bool ParGenData::*field, int width);
    QComboBox *addList(QWidget *content, const QString &name, int row, int hint, const QStringList &items,
                       int ParGenData::*field);

    void showData(const ParGenData &data);
    void FormResize();
    void On_Change();
    void On_Click(QCheckBox *box);
    void recordChange(const QObject *field);
    void showUndoStep(const ParGenData &data);
    void addShortcuts();
    void focusField(const QString &element);
    // Frames the controls whose text breaks a rule, with its message as their hint.
    void markRuleBreaks();
    bool isUndoKey(QEvent *event);
    bool KeyPress(QLineEdit *edit, QKeyEvent *event);

    UiContext &m_ctx;
    bool m_isChange = false;
    bool m_loading = false;
    // The file as this showing read it, and the one way to save it.
    Configuration m_conf;
    ParGenData m_shown;
    ParGenData m_last;
    QUndoStack *m_undo = nullptr;
    QString m_startField;
    FieldMarks *m_marks = nullptr;

    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
    QScrollArea *CPG = nullptr;
    CategoryPanel *CP_Ethernet_Connection = nullptr;
    CategoryPanel *CP_IEC61850_Server = nullptr;
    CategoryPanel *CP_TLS_Server = nullptr;
    CategoryPanel *CP_Serial = nullptr;
    CategoryPanel *CP_NTP = nullptr;
    PictureButton *Btn_OK = nullptr;
    PictureButton *Btn_Cancel = nullptr;

    QCheckBox *CB_EthConn_En_DHCP_Cable = nullptr;
    QCheckBox *CB_EthConn_En_DHCP_WiFi = nullptr;
    QCheckBox *CB_TLS_Server_Enable = nullptr;
    Octets E_EthConn_Pri_DNS{}, E_EthConn_Sec_DNS{};
    Octets E_IEC61850_Server_IP{}, E_IEC61850_Server_SM{}, E_IEC61850_Server_GAT{};
    QList<QWidget *> m_tlsRows; // rows 2 to 6 of the TLS panel, shown only with TLS on
    QHash<QLineEdit *, QLineEdit *> m_nextOctet; // full-stop chains; nullptr ends one

    QList<TextBinding> m_texts;
    QList<FlagBinding> m_flags;
    QList<ListBinding> m_lists;
    QList<LangBinding> m_lang;
    QList<QWidget *> m_tabOrder;
    QList<std::function<void()>> m_certificateLines; // each shows its box's certificate again
    std::function<QDateTime()> m_now = [] { return QDateTime::currentDateTimeUtc(); };
};
