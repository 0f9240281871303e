/*
 * Edits the general parameters of the open configuration in five foldable panels inside a scroll
 * area. The build methods create the controls and enter them in binding lists, which pair each one
 * with a ParGenData member, its texts and its place in the tab order; showData, formData and
 * Set_Lang only walk these lists. A showing loads the file through FormShow, and later edits go to
 * recordChange, which compares whole snapshots, adds an undo step and marks broken rules. While
 * code fills the controls, m_loading must be set, or the filling would count as edits. OK checks
 * the data and then saves it, while every way of cancelling ends in reject.
 */
#include "ui/UParGen.h"

#include "base/BuildConstants.h"
#include "tableeditor/EditorFrame.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "core/CertificatePem.h"
#include "core/Validation.h"
#include "core/CertificateRenewal.h"
#include "core/FindingCodes.h"
#include "lint/CertificateLint.h"
#include "text/Message.h"
#include "ui/AccessibleNames.h"
#include "ui/CategoryPanel.h"
#include "ui/CertificateDetails.h"
#include "ui/FileDialogs.h"
#include "tableeditor/EditorKeys.h"
#include "widgets/CaptionFit.h"
#include "widgets/Messages.h"
#include "tableeditor/SnapshotUndo.h"
#include "widgets/TextInput.h"
#include "widgets/Buttons.h"
#include "widgets/TitleBand.h"
#include "widgets/WindowGeometry.h"
#include "ui/ErrorMarks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <utility>

namespace {

constexpr int LabelLeft = 14;
constexpr int FieldLeft = 191;
constexpr int FieldWidth = 238;
constexpr int RequestWidth = 84;
constexpr int OctetWidth = 55;
// Four boxes start at 191, 252, 313 and 374. The last one ends at 429, the same right edge as a
// full-width field, and the 6 pixels between two boxes hold the dot.
constexpr int OctetStep = 61;
constexpr int AcrossWidth = FieldLeft + FieldWidth - LabelLeft;
constexpr int RowHeight = 22;
constexpr int PanelBottomMargin = 12;

// A long value shows its beginning, not its end.
void showFromStart(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}

int rowTop(int row)
{
    // Rows count from 1: row 1 is at 12, row 2 at 40 and row 6 at 152. With a row height of 22
    // this leaves 6 pixels between rows.
    return 12 + 28 * (row - 1);
}

} // namespace

TFParGen::TFParGen(UiContext &ctx, QWidget *parent) : QDialog(parent), m_ctx(ctx)
{
    setObjectName(QStringLiteral("TFParGen"));
    m_marks = new FieldMarks(this);
    FormCreate();
}

void TFParGen::FormCreate()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Equal minimum and maximum widths fix the width, because the controls in the panels have
    // fixed positions; only the height can be changed by the user.
    setMinimumSize(ClientWidth, 200);
    setMaximumWidth(ClientWidth);
    resize(ClientWidth, ClientHeight);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleBand = new QWidget(this);
    titleBand->setFixedHeight(69);
    L_SW_Code = new QLabel(Build::SoftwareCode, titleBand);
    L_SW_Code->setObjectName(QStringLiteral("L_SW_Code"));
    L_SW_Code->setTextFormat(Qt::PlainText);
    styleCodeLabel(L_SW_Code);
    L_SW_Code->setGeometry(16, 8, ClientWidth - 32, 34);
    L_SW_Desc = new QLabel(titleBand);
    L_SW_Desc->setObjectName(QStringLiteral("L_SW_Desc"));
    L_SW_Desc->setTextFormat(Qt::PlainText);
    styleDescLabel(L_SW_Desc);
    L_SW_Desc->setGeometry(16, 42, ClientWidth - 32, 22);
    column->addWidget(titleBand);

    CPG = new QScrollArea(this);
    CPG->setObjectName(QStringLiteral("CPG"));
    CPG->setFocusPolicy(Qt::NoFocus);
    CPG->setWidgetResizable(true);
    CPG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the width left for the panels does not change when folding one makes the
    // content shorter or longer.
    CPG->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // FormMouseWheel scrolls in these steps, so a change here also changes the speed of the wheel.
    CPG->verticalScrollBar()->setSingleStep(8);
    auto *stack = new QWidget(CPG);
    auto *stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->setSpacing(0);
    // Order_TAB_Panels inserts the panels in front of this stretch. Staying last, it takes up the
    // spare height and keeps the panels together at the top.
    stackLayout->addStretch(1);
    CPG->setWidget(stack);
    column->addWidget(CPG, 1);

    CP_Ethernet_Connection = new CategoryPanel(stack);
    CP_IEC61850_Server = new CategoryPanel(stack);
    CP_TLS_Server = new CategoryPanel(stack);
    CP_Serial = new CategoryPanel(stack);
    CP_NTP = new CategoryPanel(stack);
    CP_Ethernet_Connection->setObjectName(QStringLiteral("CP_Ethernet_Connection"));
    CP_IEC61850_Server->setObjectName(QStringLiteral("CP_IEC61850_Server"));
    CP_TLS_Server->setObjectName(QStringLiteral("CP_TLS_Server"));
    CP_Serial->setObjectName(QStringLiteral("CP_Serial"));
    CP_NTP->setObjectName(QStringLiteral("CP_NTP"));
    buildEthernetPanel(CP_Ethernet_Connection);
    buildServerPanel(CP_IEC61850_Server);
    buildTlsPanel(CP_TLS_Server);
    buildSerialPanel(CP_Serial);
    buildNtpPanel(CP_NTP);
    // Runs after all five panels are built, since it finds a label's field by comparing the
    // positions of finished controls.
    for (CategoryPanel *panel :
         {CP_Ethernet_Connection, CP_IEC61850_Server, CP_TLS_Server, CP_Serial, CP_NTP})
        linkLabels(panel->content());

    auto *buttonBand = new QWidget(this);
    buttonBand->setFixedHeight(40);
    Btn_OK = new PictureButton(QStyle::SP_DialogOkButton, buttonBand);
    Btn_OK->setObjectName(QStringLiteral("Btn_OK"));
    Btn_OK->setGeometry(215, 6, 110, 28);
    Btn_Cancel = new PictureButton(QStyle::SP_DialogCancelButton, buttonBand);
    Btn_Cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    Btn_Cancel->setGeometry(331, 6, 110, 28);
    // Enter in a field must not confirm the form by surprise.
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);
    connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);
    column->addWidget(buttonBand);
    // Added after the fields of all panels, so the two buttons end the tab order, and the first
    // entry stays a field that FormShow can focus.
    m_tabOrder << Btn_OK << Btn_Cancel;

    // Needs Btn_OK to exist, and creates the undo stack that recordChange and FormShow use without
    // a null test.
    addShortcuts();
    // The wheel over any control of the panels scrolls the group instead.
    CPG->viewport()->installEventFilter(this);
    // Reaches the controls that exist at this moment, at any depth. A control added to a panel
    // later needs the filter installed on its own, or its wheel and undo keys go past the form.
    for (QWidget *w : stack->findChildren<QWidget *>())
        w->installEventFilter(this);

    for (CategoryPanel *panel : stack->findChildren<CategoryPanel *>())
        panel->hide();
    Order_TAB_Panels();
    Move_GroupBoxs();
    Set_Lang();
}

void TFParGen::buildEthernetPanel(CategoryPanel *panel)
{
    QWidget *c = panel->content();
    addLabel(c, QStringLiteral("L_EthConn_Device_Name"), 1, 1933);
    addEdit(c, QStringLiteral("E_EthConn_Device_Name"), 1, 1934, &ParGenData::Eth_Conn_Device_Name)
        ->setMaxLength(31);
    CB_EthConn_En_DHCP_Cable = addCheck(c, QStringLiteral("CB_EthConn_En_DHCP_Cable"), 2, 1935, 1936,
                                        &ParGenData::Eth_Conn_DHCP_Cable, AcrossWidth);
    CB_EthConn_En_DHCP_WiFi = addCheck(c, QStringLiteral("CB_EthConn_En_DHCP_WiFi"), 3, 1937, 1938,
                                       &ParGenData::Eth_Conn_DHCP_WiFi, AcrossWidth);
    addCheck(c, QStringLiteral("CB_EthConn_Enable_DNS"), 4, 1939, 1940, &ParGenData::Eth_Conn_Enable_DNS,
             AcrossWidth);
    addLabel(c, QStringLiteral("L_EthConn_Primary_DNS"), 5, 1941);
    E_EthConn_Pri_DNS = addOctets(c, QStringLiteral("E_EthConn_Pri_DNS_IP"), 5, 1942,
                                  {&ParGenData::Eth_Conn_Primary_DNS1, &ParGenData::Eth_Conn_Primary_DNS2,
                                   &ParGenData::Eth_Conn_Primary_DNS3, &ParGenData::Eth_Conn_Primary_DNS4});
    addLabel(c, QStringLiteral("L_EthConn_Secondary_DNS"), 6, 1946);
    E_EthConn_Sec_DNS =
        addOctets(c, QStringLiteral("E_EthConn_Sec_DNS_IP"), 6, 1947,
                  {&ParGenData::Eth_Conn_Secondary_DNS1, &ParGenData::Eth_Conn_Secondary_DNS2,
                   &ParGenData::Eth_Conn_Secondary_DNS3, &ParGenData::Eth_Conn_Secondary_DNS4});

    // Both addresses form one chain, so a dot typed in the last box of the primary address leads
    // to the first box of the secondary one.
    const QList<QLineEdit *> chain{E_EthConn_Pri_DNS[0], E_EthConn_Pri_DNS[1], E_EthConn_Pri_DNS[2],
                                   E_EthConn_Pri_DNS[3], E_EthConn_Sec_DNS[0], E_EthConn_Sec_DNS[1],
                                   E_EthConn_Sec_DNS[2], E_EthConn_Sec_DNS[3]};
    linkChain(chain);
}

void TFParGen::buildServerPanel(CategoryPanel *panel)
{
    QWidget *c = panel->content();
    addLabel(c, QStringLiteral("L_IEC61850_Server_IP"), 1, 591);
    E_IEC61850_Server_IP = addOctets(c, QStringLiteral("E_IEC61850_Server_IP"), 1, 592,
                                     {&ParGenData::IEC61850_Server_IP1, &ParGenData::IEC61850_Server_IP2,
                                      &ParGenData::IEC61850_Server_IP3, &ParGenData::IEC61850_Server_IP4});
    addLabel(c, QStringLiteral("L_IEC61850_Server_SM"), 2, 596);
    E_IEC61850_Server_SM = addOctets(c, QStringLiteral("E_IEC61850_Server_SM"), 2, 597,
                                     {&ParGenData::IEC61850_Server_SM1, &ParGenData::IEC61850_Server_SM2,
                                      &ParGenData::IEC61850_Server_SM3, &ParGenData::IEC61850_Server_SM4});
    // The gateway's boxes share this row, so the check box gets only the label column: 191 - 14 -
    // 4 = 173 pixels.
    addCheck(c, QStringLiteral("CB_IEC61850_Server_En_GAT"), 3, 601, 602, &ParGenData::IEC61850_Server_EN_GAT,
             FieldLeft - LabelLeft - 4);
    E_IEC61850_Server_GAT = addOctets(c, QStringLiteral("E_IEC61850_Server_GAT"), 3, 603,
                                      {&ParGenData::IEC61850_Server_GAT1, &ParGenData::IEC61850_Server_GAT2,
                                       &ParGenData::IEC61850_Server_GAT3, &ParGenData::IEC61850_Server_GAT4});
    addLabel(c, QStringLiteral("L_IEC61850_Server_Port"), 4, 407);
    addEdit(c, QStringLiteral("E_IEC61850_Server_Port"), 4, 408, &ParGenData::IEC61850_Server_Port);
    addLabel(c, QStringLiteral("L_IEC61850_Server_Password"), 5, 409);
    addEdit(c, QStringLiteral("E_IEC61850_Server_Password"), 5, 410, &ParGenData::IEC61850_Server_Password)
        ->setEchoMode(QLineEdit::Password);
    addLabel(c, QStringLiteral("L_IEC61850_Name_of_Server"), 6, 1959);
    addEdit(c, QStringLiteral("E_IEC61850_Name_of_Server"), 6, 1960,
            &ParGenData::IEC61850_Server_Name_Of_Server)
        ->setMaxLength(15);

    QList<QLineEdit *> chain;
    // Joins address, mask and gateway into one chain of twelve boxes, in the order in which they
    // stand on the panel.
    for (const Octets *octets : {&E_IEC61850_Server_IP, &E_IEC61850_Server_SM, &E_IEC61850_Server_GAT})
        chain.append(QList<QLineEdit *>(octets->begin(), octets->end()));
    linkChain(chain);
}

// Each label is the buddy of the first field on its row: its mnemonic reaches the field and a
// screen reader names the field by it.
void TFParGen::linkLabels(QWidget *content)
{
    const QList<QWidget *> fields = content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QLabel *label : content->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        QWidget *first = nullptr;
        for (QWidget *w : fields) {
            // A field belongs to a label when both have exactly the same top and the field lies to
            // the right; the leftmost one wins. For the key's row that is the text box at 191 and
            // not the load button at 367. Moving a label or a field by even one pixel down breaks
            // the pairing.
            if (w->y() == label->y() && w->x() > label->x() && w->focusPolicy() != Qt::NoFocus
                && (!first || w->x() < first->x()))
                first = w;
        }
        // The dots between address boxes are labels too, but have no object name, which keeps them
        // from becoming the label of the box after them.
        if (first && !label->objectName().isEmpty())
            label->setBuddy(first);
    }
}

void TFParGen::linkChain(const QList<QLineEdit *> &chain)
{
    // The last box is entered with a null successor instead of being left out: eventFilter asks
    // only whether a box is in the map, so a dot is swallowed in the last box as well.
    for (int i = 0; i < chain.size(); ++i)
        m_nextOctet.insert(chain[i], i + 1 < chain.size() ? chain[i + 1] : nullptr);
}

void TFParGen::buildTlsPanel(CategoryPanel *panel)
{
    QWidget *c = panel->content();
    CB_TLS_Server_Enable = addCheck(c, QStringLiteral("CB_TLS_Server_Enable"), 1, 412, 413,
                                    &ParGenData::TLS_Server_Enable, AcrossWidth);
    ExactTextBox *key =
        addTextBox(c, QStringLiteral("E_TLS_Server_Key"), 2, 415, &ParGenData::TLS_Server_Key);
    // m_tlsRows collects the controls that Move_GroupBoxs hides while TLS is off. The enabling
    // check box is left out of it, since it must remain visible to switch TLS on again. A new
    // control on this panel has to be added here too.
    m_tlsRows << addLabel(c, QStringLiteral("L_TLS_Server_Key"), 2, 414) << key
              << addLoadButton(key, QStringLiteral("Btn_Load_Key"), true);
    m_tlsRows << addLabel(c, QStringLiteral("L_TLS_Server_Key_Pass"), 3, 416);
    QLineEdit *keyPass =
        addEdit(c, QStringLiteral("E_TLS_Server_Key_Pass"), 3, 417, &ParGenData::TLS_Server_Key_Password);
    keyPass->setEchoMode(QLineEdit::Password);
    m_tlsRows << keyPass;
    ExactTextBox *server = addTextBox(c, QStringLiteral("E_TLS_Server_Server_Cert"), 4, 419,
                                      &ParGenData::TLS_Server_Server_Certificate);
    // The details line is 238 - 84 - 4 = 150 pixels wide, so it ends 4 pixels before the request
    // button, which starts at 345 on the same row.
    m_tlsRows << addLabel(c, QStringLiteral("L_TLS_Server_Server_Cert"), 4, 418) << server
              << addLoadButton(server, QStringLiteral("Btn_Load_Server_Cert"), false)
              << addCertificateLine(server, QStringLiteral("L_TLS_Server_Server_Cert_Details"), 5,
                                    FieldWidth - RequestWidth - 4)
              << addRequestButton(server, 5);
    ExactTextBox *root = addTextBox(c, QStringLiteral("E_TLS_Server_Root_Cert"), 6, 421,
                                    &ParGenData::TLS_Server_Root_Certificate);
    m_tlsRows << addLabel(c, QStringLiteral("L_TLS_Server_Root_Cert"), 6, 420) << root
              << addLoadButton(root, QStringLiteral("Btn_Load_Root_Cert"), false)
              << addCertificateLine(root, QStringLiteral("L_TLS_Server_Root_Cert_Details"), 7, FieldWidth);
    m_tlsRows << addCheck(c, QStringLiteral("CB_TLS_Server_En_Known_Cert"), 8, 422, 423,
                          &ParGenData::TLS_Server_Enable_Known_Cert, AcrossWidth);
}

// The box's certificate decoded in a line of its own below it, as it is typed or loaded.
QLabel *TFParGen::addCertificateLine(ExactTextBox *box, const QString &name, int row, int width)
{
    auto *line = new QLabel(box->parentWidget());
    line->setObjectName(name);
    line->setTextFormat(Qt::PlainText);
    // The shift of 3 pixels also matters to linkLabels: the line's top differs from that of the
    // request button on its row, so the line does not become the button's label.
    line->move(FieldLeft, rowTop(row) + 3);
    // Reads the box, the texts and the time anew at each call. The same function therefore serves
    // a change of the certificate and, through m_certificateLines, a change of language.
    const auto show = [this, box, line, width] {
        showCertificateLine(line, m_ctx.texts, box->toPlainText(), m_now(), width);
    };
    connect(box, &QPlainTextEdit::textChanged, line, show);
    m_certificateLines.append(show);
    return line;
}

void TFParGen::buildSerialPanel(CategoryPanel *panel)
{
    QWidget *c = panel->content();
    addLabel(c, QStringLiteral("L_Serial_Serial"), 1, 523);
    addList(c, QStringLiteral("CB_Serial_Serial"), 1, 524, {QStringLiteral("RS232"), QStringLiteral("RS485")},
            &ParGenData::SERIAL_SERIAL);
    addLabel(c, QStringLiteral("L_Serial_Baudrate"), 2, 525);
    // The configuration stores the index and not the text: 9600 is stored as 3. Inserting or
    // reordering entries would change the meaning of files already saved, and this holds for the
    // other lists as well.
    addList(c, QStringLiteral("CB_Serial_Baudrate"), 2, 526,
            {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
             QStringLiteral("19200"), QStringLiteral("38400"), QStringLiteral("57600"),
             QStringLiteral("115200")},
            &ParGenData::SERIAL_BAUDRATE);
    addLabel(c, QStringLiteral("L_Serial_Parity"), 3, 527);
    addList(c, QStringLiteral("Cb_Serial_Parity"), 3, 528,
            {QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")},
            &ParGenData::SERIAL_PARITY);
    addLabel(c, QStringLiteral("L_Serial_StopBits"), 4, 529);
    addList(c, QStringLiteral("CB_Serial_StopBits"), 4, 530,
            {QStringLiteral("1 Stop Bits"), QStringLiteral("2 Stop Bits")}, &ParGenData::SERIAL_STOPBITS);
}

void TFParGen::buildNtpPanel(CategoryPanel *panel)
{
    QWidget *c = panel->content();
    addLabel(c, QStringLiteral("L_NTP_Server_URL"), 1, 1917);
    addEdit(c, QStringLiteral("E_NTP_Server_URL"), 1, 1918, &ParGenData::NTP_Server_URL);
    addLabel(c, QStringLiteral("L_NTP_Poll_Time"), 2, 1919);
    addEdit(c, QStringLiteral("E_NTP_Poll_Time"), 2, 1920, &ParGenData::NTP_Poll_Time);
}

QLabel *TFParGen::addLabel(QWidget *content, const QString &name, int row, int caption)
{
    auto *label = new QLabel(content);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(LabelLeft, rowTop(row), FieldLeft - LabelLeft - 4, RowHeight);
    // A -1 stands for no text of that kind, here no hint. The label stays empty until Set_Lang
    // walks m_lang.
    m_lang.append({label, caption, -1});
    return label;
}

QLineEdit *TFParGen::addEdit(QWidget *content, const QString &name, int row, int hint,
                             QString ParGenData::*field)
{
    auto *edit = new QLineEdit(content);
    edit->setObjectName(name);
    edit->setGeometry(FieldLeft, rowTop(row), FieldWidth, RowHeight);
    connect(edit, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    dropXmlForbiddenInput(edit);
    // The pointer to member is the only tie between the control and its value; showData, formData
    // and fieldControl all work through it. An edit missing from this list would be neither filled
    // nor saved.
    m_texts.append({edit, field});
    m_lang.append({edit, -1, hint});
    m_tabOrder.append(edit);
    return edit;
}

ExactTextBox *TFParGen::addTextBox(QWidget *content, const QString &name, int row, int hint,
                                   QString ParGenData::*field)
{
    auto *box = new ExactTextBox(content);
    box->setObjectName(name);
    box->setGeometry(FieldLeft, rowTop(row), FieldWidth, RowHeight);
    // The box holds several lines but is only one row high, so wrapping and scroll bars are turned
    // off to leave its 22 pixels to the text.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab has to move to the next control, as it does in the single-line fields, and must not put
    // a tab character into the text.
    box->setTabChangesFocus(true);
    box->document()->setDocumentMargin(2);
    box->setShowsFirstLine(true);
    connect(box, &QPlainTextEdit::textChanged, this, &TFParGen::On_Change);
    m_texts.append({box, field});
    m_lang.append({box, -1, hint});
    m_tabOrder.append(box);
    return box;
}

QPushButton *TFParGen::addLoadButton(ExactTextBox *box, const QString &name, bool key)
{
    constexpr int width = 62;
    // Takes the button's room from the box: 238 - 62 - 4 = 172 pixels, so the box ends at 363 and
    // the button starts at 367. The box must already have its place, because the button copies its
    // top.
    box->resize(FieldWidth - width - 4, box->height());
    auto *button = new QPushButton(box->parentWidget());
    button->setObjectName(name);
    button->setAutoDefault(false);
    clickOnEnter(button);
    button->setGeometry(FieldLeft + FieldWidth - width, box->y(), width, RowHeight);
    connect(button, &QPushButton::clicked, this, [this, box, key] { loadPem(box, key); });
    m_tabOrder.append(button);
    m_lang.append({button, 1341, key ? 1342 : 1343});
    return button;
}

// Below Load…, beside the certificate's line: beside Load… it left the box too narrow to
// show its first line.
QPushButton *TFParGen::addRequestButton(ExactTextBox *box, int row)
{
    auto *button = new QPushButton(box->parentWidget());
    button->setObjectName(QStringLiteral("Btn_Request_Server_Cert"));
    button->setAutoDefault(false);
    clickOnEnter(button);
    button->setGeometry(FieldLeft + FieldWidth - RequestWidth, rowTop(row), RequestWidth, RowHeight);
    connect(button, &QPushButton::clicked, this, &TFParGen::requestCertificate);
    m_tabOrder.append(button);
    m_lang.append({button, 3255, 3256});
    return button;
}

// A request for the form's key as it stands, named as the present server certificate.
void TFParGen::requestCertificate()
{
    const TextTable &t = m_ctx.texts;
    // Uses what the form holds now, so a key that was just loaded or typed counts even if it has
    // not been saved.
    const ParGenData p = formData();
    RequestInput input{p.TLS_Server_Key.toUtf8(), p.TLS_Server_Key_Password.toUtf8(),
                       p.TLS_Server_Server_Certificate.toUtf8()};
    const Result<QByteArray> request = certificateRequest(input);
    // Done before the error message or the file dialog opens, as either can keep this method
    // running for long.
    input.keyPassword.fill('\0');
    if (!request.ok)
        return Messages::showError(this, request.error);
    const QString path = FileDialogs::saveFileName(this, t.text(3256), t.text(3259));
    // An empty path means that the user cancelled the dialog, so nothing is reported.
    if (path.isEmpty())
        return;
    if (const FileResult w = writeChosenFile(path, request.value); !w.ok)
        Messages::showError(this, w.error);
}

// The server certificate must belong to the form's key and verify against its root, as lint checks.
FileResult TFParGen::serverCertificateFits(const QString &text) const
{
    const ParGenData p = formData();
    // Filled by position with the key, password and root that stand in the form, saved or not,
    // while the candidate certificate is passed separately. The result of loading one certificate
    // thus depends on what the other boxes hold at that moment.
    const CompiledTls tls{
        true, p.TLS_Server_Key, p.TLS_Server_Key_Password, {}, p.TLS_Server_Root_Certificate, false, {}};
    const Result<QList<LintFinding>> refusals = serverCertificateRefusals(tls, text, m_now());
    // A check that could not be carried out is told apart from one that found reasons to refuse;
    // the former passes on its own error, the latter gives one line per finding.
    if (!refusals.ok)
        return FileResult::failure(refusals.error);
    if (refusals.value.isEmpty())
        return FileResult::success();
    QStringList lines;
    for (const LintFinding &f : refusals.value)
        lines << codedLine(f.code, f.where + QStringLiteral(": ") + f.text);
    return FileResult::failure(formatText(m_ctx.texts.text(3261), {lines.join(u'\n')}));
}

void TFParGen::loadPem(ExactTextBox *box, bool key)
{
    const TextTable &t = m_ctx.texts;
    const QString path = FileDialogs::openFileName(
        this, t.text(key ? 1342 : 1343), t.text(1344),
        {key ? QStringLiteral("key-pem") : QStringLiteral("certificate-pem"), m_ctx.ws.ProjectDir, {}});
    if (path.isEmpty())
        return;
    const Result<QByteArray> bytes = readChosenFile(path);
    if (!bytes.ok)
        return Messages::showError(this, bytes.error);
    QString text;
    FileResult read = FileResult::success();
    // Both branches leave their outcome in read and text, so the error handling and the filling of
    // the box below serve keys and certificates alike.
    if (key) {
        const Result<QString> k = readPemPrivateKey(bytes.value);
        read = k.ok ? FileResult::success() : FileResult::failure(k.error);
        text = k.value;
    } else {
        QStringList certificates;
        read = readPemCertificates(bytes.value, certificates);
        text = certificates.join(QString());
    }
    // Only the server certificate is compared with the rest of the form, and only once its file
    // could be read. The box is recognised by its object name, so this literal must match the one
    // in buildTlsPanel.
    if (read.ok && box->objectName() == u"E_TLS_Server_Server_Cert")
        read = serverCertificateFits(text);
    // Up to here the box has not been touched, so a rejected file leaves its former content in
    // place.
    if (!read.ok)
        return showChosenFileError(this, path, read.error);
    box->setText(text);
    // Setting a box's text is not typing: the form learns of the change here.
    recordChange(box);
    box->setFocus(Qt::OtherFocusReason);
}

TFParGen::Octets TFParGen::addOctets(QWidget *content, const QString &baseName, int row, int firstHint,
                                     std::array<QString ParGenData::*, 4> fields)
{
    Octets octets{};
    for (int i = 0; i < 4; ++i) {
        const int left = FieldLeft + i * OctetStep;
        auto *edit = new QLineEdit(content);
        edit->setObjectName(baseName + QString::number(i + 1));
        edit->setGeometry(left, rowTop(row), OctetWidth, RowHeight);
        connect(edit, &QLineEdit::textChanged, this, &TFParGen::On_Change);
        dropXmlForbiddenInput(edit);
        m_texts.append({edit, fields[i]});
        // The four hints must have consecutive numbers: the primary DNS uses 1942 to 1945, and
        // 1946 is already the caption of the next label.
        m_lang.append({edit, -1, firstHint + i});
        m_tabOrder.append(edit);
        octets[i] = edit;
        if (i < 3) {
            auto *dot = new QLabel(QStringLiteral("."), content);
            dot->setAlignment(Qt::AlignCenter);
            dot->setGeometry(left + OctetWidth, rowTop(row), OctetStep - OctetWidth, RowHeight);
        }
    }
    return octets;
}

QCheckBox *TFParGen::addCheck(QWidget *content, const QString &name, int row, int caption, int hint,
                              bool ParGenData::*field, int width)
{
    auto *box = new QCheckBox(content);
    box->setObjectName(name);
    box->setGeometry(LabelLeft, rowTop(row), width, RowHeight);
    // clicked comes only from the user, not from setChecked. Code that fills the form must
    // therefore call Move_GroupBoxs itself, as FormShow and showUndoStep do.
    connect(box, &QCheckBox::clicked, this, [this, box] { On_Click(box); });
    m_flags.append({box, field});
    m_lang.append({box, caption, hint});
    m_tabOrder.append(box);
    return box;
}

QComboBox *TFParGen::addList(QWidget *content, const QString &name, int row, int hint,
                             const QStringList &items, int ParGenData::*field)
{
    auto *list = new QComboBox(content);
    list->setObjectName(name);
    list->addItems(items);
    list->setGeometry(FieldLeft, rowTop(row), FieldWidth, RowHeight);
    // Connected after the entries are added: the first entry changes the current index, and the
    // undo stack that recordChange needs does not exist yet while the panels are built.
    connect(list, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    m_lists.append({list, field});
    m_lang.append({list, -1, hint});
    m_tabOrder.append(list);
    return list;
}

void TFParGen::Order_TAB_Panels()
{
    auto *stackLayout = static_cast<QVBoxLayout *>(CPG->widget()->layout());
    const QList<CategoryPanel *> panels{CP_Ethernet_Connection, CP_IEC61850_Server, CP_TLS_Server, CP_Serial,
                                        CP_NTP};
    for (int i = 0; i < panels.size(); ++i) {
        // The positions 0 to 4 lie in front of the stretch that FormCreate put into the layout.
        stackLayout->insertWidget(i, panels[i]);
        panels[i]->show();
    }
    composePanelTitles();
    // Each panel's header comes before its fields: a folded panel is opened by key.
    QList<QWidget *> chain;
    // A panel enters the chain just before the first of its fields, giving panel, its fields, next
    // panel, its fields, and at the end OK and Cancel, which lie in no panel. This relies on
    // m_tabOrder holding the fields panel by panel, as the build methods add them.
    for (QWidget *w : std::as_const(m_tabOrder)) {
        for (CategoryPanel *panel : panels) {
            if (panel->isAncestorOf(w) && !chain.contains(panel))
                chain.append(panel);
        }
        chain.append(w);
    }
    for (int i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain[i], chain[i + 1]);
}

void TFParGen::composePanelTitles()
{
    const TextTable &t = m_ctx.texts;
    // The numbers are written here and not in the texts, so they must follow the order of the
    // panels in Order_TAB_Panels.
    CP_Ethernet_Connection->setTitle(QStringLiteral("1. ") + t.text(1932));
    CP_IEC61850_Server->setTitle(QStringLiteral("2. ") + t.text(406));
    CP_TLS_Server->setTitle(QStringLiteral("3. ") + t.text(411));
    CP_Serial->setTitle(QStringLiteral("4. ") + t.text(522));
    CP_NTP->setTitle(QStringLiteral("5. ") + t.text(1916));
}

void TFParGen::Move_GroupBoxs()
{
    // Disabling leaves the check mark alone, so the stored value is still shown, read back by
    // formData and saved unchanged.
    CB_EthConn_En_DHCP_WiFi->setEnabled(false);
    CP_Ethernet_Connection->fitToContent(PanelBottomMargin);

    // The address, mask and gateway boxes are locked while DHCP is on for the cable, but keep
    // their contents, which still go into formData and return to use when DHCP is switched off.
    const bool dhcp = CB_EthConn_En_DHCP_Cable->isChecked();
    for (const Octets *octets : {&E_IEC61850_Server_IP, &E_IEC61850_Server_SM, &E_IEC61850_Server_GAT}) {
        for (QLineEdit *edit : *octets)
            edit->setEnabled(!dhcp);
    }
    CP_IEC61850_Server->fitToContent(PanelBottomMargin);

    const bool tls = CB_TLS_Server_Enable->isChecked();
    // Set before the panel is fitted below, so that the fit is made with the rows in their new
    // state. Hidden rows keep their values.
    for (QWidget *w : m_tlsRows)
        w->setVisible(tls);
    CP_TLS_Server->fitToContent(PanelBottomMargin);

    CP_Serial->fitToContent(PanelBottomMargin);
    CP_NTP->fitToContent(PanelBottomMargin);
}

void TFParGen::Set_Lang()
{
    // The certificate lines are composed from the text table, so they have to be written again in
    // the new language.
    for (const auto &show : std::as_const(m_certificateLines))
        show();
    const TextTable &t = m_ctx.texts;
    // "[*]" shows the modified marker once the form differs from what was loaded.
    setWindowTitle(t.text(400) + QStringLiteral("[*]"));
    L_SW_Desc->setText(t.text(401));
    Btn_OK->setText(t.text(402));
    Btn_OK->setToolTip(t.text(404));
    Btn_Cancel->setText(t.text(403));
    Btn_Cancel->setToolTip(t.text(405));
    for (const TextBinding &b : std::as_const(m_texts))
        if (auto *box = dynamic_cast<ExactTextBox *>(b.control))
            box->setMoreLinesText(t.text(2900));
    // Captions shrink and are then cut to their fixed places, so that a longer language
    // never runs into the field beside them.
    for (const LangBinding &b : std::as_const(m_lang)) {
        const QString hint = b.hint >= 0 ? t.text(b.hint) : QString();
        // The hint goes along with the caption to the fitting function, and the loop moves on, so
        // the plain setToolTip below does not replace what was set there.
        if (auto *box = qobject_cast<QCheckBox *>(b.control); box && b.caption >= 0) {
            setFittedCheckText(box, t.text(b.caption), hint);
            continue;
        }
        if (b.caption >= 0) {
            if (auto *label = qobject_cast<QLabel *>(b.control))
                setFittedLabelTextInPlace(label, t.text(b.caption));
            else if (auto *button = qobject_cast<QAbstractButton *>(b.control))
                button->setText(t.text(b.caption));
        }
        if (b.hint >= 0)
            b.control->setToolTip(hint);
    }
    const std::pair<const Octets *, int> addresses[] = {{&E_EthConn_Pri_DNS, 1941},
                                                        {&E_EthConn_Sec_DNS, 1946},
                                                        {&E_IEC61850_Server_IP, 591},
                                                        {&E_IEC61850_Server_SM, 596},
                                                        {&E_IEC61850_Server_GAT, 601}};
    // A label is the buddy of only the first box in its row, so the boxes get their names here,
    // built from the address's caption. The gateway has no label and takes 601, the caption of its
    // check box.
    for (const auto &[octets, caption] : addresses)
        nameAddressBytes(t, t.text(caption), QList<QLineEdit *>(octets->begin(), octets->end()));
    // Titles follow a language switch as well, not only the creation's language.
    composePanelTitles();
}

void TFParGen::showData(const ParGenData &data)
{
    const ParGenData defaults = defaultParGen();
    // Setting the fields emits their change signals one by one while the form is still half
    // filled. The callers set m_loading around this method so that none of these states is
    // recorded.
    for (const TextBinding &b : std::as_const(m_texts)) {
        if (auto *box = dynamic_cast<ExactTextBox *>(b.control))
            box->setText(data.*b.field);
        else
            showFromStart(static_cast<QLineEdit *>(b.control), data.*b.field);
    }
    for (const FlagBinding &b : std::as_const(m_flags))
        b.control->setChecked(data.*b.field);
    for (const ListBinding &b : std::as_const(m_lists)) {
        // The parity list has three entries, for example, so a stored 7 shows the default parity
        // instead of an empty choice.
        const int index = data.*b.field;
        // A stored index outside the list shows the list's default choice.
        b.control->setCurrentIndex(index >= 0 && index < b.control->count() ? index : defaults.*b.field);
    }
}

ParGenData TFParGen::formData() const
{
    // Starting from the defaults gives every member that no control is bound to a defined value.
    ParGenData data = defaultParGen();
    for (const TextBinding &b : m_texts) {
        if (auto *box = dynamic_cast<ExactTextBox *>(b.control))
            data.*b.field = box->text();
        else
            data.*b.field = static_cast<QLineEdit *>(b.control)->text();
    }
    for (const FlagBinding &b : m_flags)
        data.*b.field = b.control->isChecked();
    for (const ListBinding &b : m_lists)
        data.*b.field = b.control->currentIndex();
    return data;
}

void TFParGen::FormShow()
{
    // Begins with a fresh configuration, so nothing from an earlier showing can remain if the file
    // cannot be loaded.
    m_conf = Configuration();
    const FileResult loaded = loadConfigurationFile(m_conf, m_ctx.ws, ConfigurationFile::ParGen);
    m_loading = true;
    showData(m_conf.parGen);
    m_loading = false;
    m_isChange = false;
    // The reference is read back from the controls and not copied from the file. A value that a
    // control changes on showing, such as a list index out of range, then does not mark the form
    // as modified before the user has done anything.
    m_shown = formData();
    m_last = m_shown;
    // Steps from an earlier showing hold data of that showing and must not be brought back into
    // this one.
    m_undo->clear();
    setWindowModified(false);
    Move_GroupBoxs();
    CPG->verticalScrollBar()->setValue(0);
    m_tabOrder.first()->setFocus(Qt::OtherFocusReason);
    markRuleBreaks();
    // Takes the requested start field and empties it at once, so it applies to this showing only.
    // When no control matches, the focus stays on the first field set above.
    focusField(std::exchange(m_startField, QString()));
    // Reported last, because the message box waits for the user and the form behind it should
    // already be filled and marked.
    if (!loaded.ok)
        Messages::showError(this, loaded.error);
}

QWidget *TFParGen::fieldControl(const QString &element) const
{
    // Turns the element's name into a pointer to member. Depending on the kind of value, the text,
    // flag or index part is set, and that part decides which binding list can match; without a
    // match the result is null.
    const ParGenMember member = parGenMember(element);
    for (const TextBinding &b : m_texts)
        if (member.text && b.field == member.text)
            return b.control;
    for (const FlagBinding &b : m_flags)
        if (member.flag && b.field == member.flag)
            return b.control;
    for (const ListBinding &b : m_lists)
        if (member.index && b.field == member.index)
            return b.control;
    return nullptr;
}

void TFParGen::focusField(const QString &element)
{
    QWidget *control = fieldControl(element);
    if (!control)
        return;
    for (CategoryPanel *panel :
         {CP_Ethernet_Connection, CP_IEC61850_Server, CP_TLS_Server, CP_Serial, CP_NTP})
        if (panel->isAncestorOf(control))
            panel->setCollapsed(false);
    // The unfolded panel's height must be laid out before it can be scrolled to.
    CPG->widget()->layout()->activate();
    // Scrolling comes after the unfolding and the layout above, as it goes by the control's
    // position at this moment.
    CPG->ensureWidgetVisible(control);
    control->setFocus(Qt::OtherFocusReason);
}

void TFParGen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return; // restored from minimised: keep the edits
    restoreWindowGeometry(this, m_ctx.ws.Settings.WindowGeometry, QSize(ClientWidth, ClientHeight));
    FormShow();
}

void TFParGen::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimised; only a
    // real closing or hiding stores the geometry.
    if (!event->spontaneous())
        rememberWindowGeometry(this, m_ctx.ws.Settings.WindowGeometry);
}

void TFParGen::On_Change()
{
    // sender() names the field whose signal is being handled, so this slot has to be reached
    // through a connection; a direct call would lose the field and with it the merging of undo
    // steps.
    recordChange(sender());
}

void TFParGen::On_Click(QCheckBox *box)
{
    recordChange(nullptr);
    // Other check boxes change neither the visible rows nor the enabled fields, so the panels need
    // no new arrangement for them.
    if (box == CB_TLS_Server_Enable || box == CB_EthConn_En_DHCP_Cable || box == CB_EthConn_En_DHCP_WiFi)
        Move_GroupBoxs();
}

void TFParGen::recordChange(const QObject *field)
{
    if (m_loading)
        return;
    ParGenData now = formData();
    // Signals that leave the data as it was, such as loading a file whose text the box already
    // holds, add no undo step.
    if (now == m_last)
        return;
    // Letters typed into one field undo together; a click is a step of its own.
    auto apply = [this](const ParGenData &data) { showUndoStep(data); };
    // The command gets the form's state before and after the change, and the field's address as
    // its identity. A click passes null, which gives 0. It must be built before now is moved away
    // below.
    m_undo->push(new SnapshotCommand<ParGenData>(m_last, now, apply, quintptr(field)));
    m_last = std::move(now);
    // Compared with the state first shown instead of simply set: typing a letter and deleting it
    // again clears the modified mark, and cancelling then asks no question.
    m_isChange = m_last != m_shown;
    setWindowModified(m_isChange);
    markRuleBreaks();
}

void TFParGen::showUndoStep(const ParGenData &data)
{
    m_loading = true;
    showData(data);
    m_loading = false;
    // Setting the check boxes from code emits no clicked signal, so rows and fields that depend on
    // them are brought into line here.
    Move_GroupBoxs();
    // The next edit is compared with the restored state; with the old one, its undo step would
    // start from data no longer on screen.
    m_last = data;
    m_isChange = m_last != m_shown;
    setWindowModified(m_isChange);
    markRuleBreaks();
}

void TFParGen::markRuleBreaks()
{
    QList<QPair<QWidget *, QString>> marks;
    // Checks m_last and not the controls, so callers have to bring m_last up to date first.
    for (const ValidationFinding &f : parGenFindings(m_last))
        marks.append({fieldControl(f.field), validationFindingText(m_ctx.texts, f)});
    m_marks->setMarks(marks);
}

void TFParGen::addShortcuts()
{
    m_undo = new QUndoStack(this);
    addEditorKeys(*this, *m_undo, *Btn_OK);
}

bool TFParGen::isUndoKey(QEvent *event)
{
    // Qt offers a key to the focused widget as a ShortcutOverride before it tries the shortcuts,
    // and a text field would claim its undo keys there. Filtering the event out leaves the key to
    // the form's action.
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence pressed(key->keyCombination());
    // Compares with the shortcuts of every action on the form, so all of them take precedence over
    // the field, not only undo.
    for (const QAction *action : actions()) {
        if (action->shortcuts().contains(pressed))
            return true;
    }
    return false;
}

bool TFParGen::KeyPress(QLineEdit *edit, QKeyEvent *event)
{
    if (event->text() != QLatin1String("."))
        return false;
    QLineEdit *next = m_nextOctet.value(edit);
    // If the next box is missing, hidden or disabled, the focus stays where it is, but the dot is
    // still swallowed, since it is never part of a single byte.
    if (next && next->isVisible() && next->isEnabled()) {
        // The tab reason makes the line edit select its whole content, so after "192" and a dot
        // the next digits replace the old second byte.
        next->setFocus(Qt::TabFocusReason);
        CPG->ensureWidgetVisible(next);
    }
    return true;
}

bool TFParGen::FormMouseWheel(const QPoint &globalPos, int delta)
{
    const QWidget *viewport = CPG->viewport();
    // The filter sees events of controls at many depths, each with its own coordinates, so the
    // pointer is compared with the visible area in global ones.
    if (!QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()).contains(globalPos))
        return false;
    QScrollBar *bar = CPG->verticalScrollBar();
    // A positive delta means the wheel was turned away from the user, which moves the content
    // towards its beginning. With three lines per turn and a step of 8, one call scrolls 24
    // pixels.
    const auto step = delta > 0 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd;
    for (int i = 0; i < QApplication::wheelScrollLines(); ++i)
        bar->triggerAction(step);
    return true;
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    // A field's own undo would bypass the form's history: the form's shortcuts win.
    if (isUndoKey(event))
        return true;
    // Without this, a wheel turn over one of the list boxes could change its value while the user
    // only wants to scroll.
    if (event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        // A sideways tilt is not a turn of the wheel.
        if (wheel->angleDelta().y() != 0
            && FormMouseWheel(wheel->globalPosition().toPoint(), wheel->angleDelta().y()))
            return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (edit && m_nextOctet.contains(edit) && KeyPress(edit, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFParGen::FormResize()
{
    // Correcting the width causes another resize event, which finds the right width and ends the
    // recursion.
    if (width() != ClientWidth)
        resize(ClientWidth, height());
}

void TFParGen::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TFParGen::Btn_OKClick()
{
    // Taken once, so that exactly the data that passed the rules is the data saved.
    const ParGenData data = formData();
    if (const QList<ValidationFinding> found = parGenFindings(data); !found.isEmpty()) {
        // The first failing rule is the one shown; then the user is taken to its field.
        Messages::showError(this, validationFindingText(m_ctx.texts, found.first()));
        focusField(found.first().field);
        return;
    }
    // The save callback refers to data, a local variable, so it may run only during this call. The
    // last callback loads the form again from the file through FormShow.
    saveOnOk(
        *this, m_ctx.texts, m_conf, ConfigurationFile::ParGen,
        [&](WhenChanged when) { return saveParGen(m_conf, data, when); }, [this] { FormShow(); });
}

void TFParGen::Btn_CancelClick()
{
    reject();
}

void TFParGen::reject()
{
    // Escape, the close box and Alt+F4 come here as Cancel does: none drops edits unasked.
    if (m_isChange && !Messages::askYesNo(this, m_ctx.texts.text(441)))
        return;
    // Reached when nothing differs from the state first shown or when the user agreed to drop the
    // edits; otherwise the form stays open with its edits and undo history.
    QDialog::reject();
}
