/*
 * Runs the ParGen dialog as a real, shown window and checks its fields, its messages and the
 * ParGen.xml it writes. Before a test function or data row runs, init builds a new temporary
 * workspace, context and form, and routes message texts into a list the test compares. A typical
 * test saves a file, calls openForm, which makes the form load it, acts on widgets found by object
 * name, then compares formData or reads the file back. The test certificates are kept for the
 * whole run because they are slow to make.
 */
#include "CertificateFixture.h"
#include "TestSupport.h"

#include "core/FieldLabels.h"
#include "core/ParGen.h"
#include "core/Workspace.h"
#include "text/TextTable.h"
#include "ui/CategoryPanel.h"
#include "ui/FileDialogs.h"
#include "widgets/Messages.h"
#include "tableeditor/RowClipboard.h"
#include "widgets/TextInput.h"
#include "ui/UParGen.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

#include <memory>

namespace {

// The address, mask and gateway boxes, 3 rows of 4, that must be disabled and enabled together by
// the cable DHCP check box. The DNS boxes are left out on purpose: they stay enabled.
const QStringList kTwelveOctets{"E_IEC61850_Server_IP1",  "E_IEC61850_Server_IP2",  "E_IEC61850_Server_IP3",
                                "E_IEC61850_Server_IP4",  "E_IEC61850_Server_SM1",  "E_IEC61850_Server_SM2",
                                "E_IEC61850_Server_SM3",  "E_IEC61850_Server_SM4",  "E_IEC61850_Server_GAT1",
                                "E_IEC61850_Server_GAT2", "E_IEC61850_Server_GAT3", "E_IEC61850_Server_GAT4"};

// Widgets of the TLS panel that must disappear while TLS is off. CB_TLS_Server_Enable is not among
// them, since it has to stay visible to turn TLS on again.
const QStringList kTlsRows{"L_TLS_Server_Key",
                           "E_TLS_Server_Key",
                           "Btn_Load_Key",
                           "L_TLS_Server_Key_Pass",
                           "E_TLS_Server_Key_Pass",
                           "L_TLS_Server_Server_Cert",
                           "E_TLS_Server_Server_Cert",
                           "Btn_Load_Server_Cert",
                           "L_TLS_Server_Root_Cert",
                           "E_TLS_Server_Root_Cert",
                           "Btn_Load_Root_Cert",
                           "CB_TLS_Server_En_Known_Cert",
                           "L_TLS_Server_Server_Cert_Details",
                           "L_TLS_Server_Root_Cert_Details"};

} // namespace

// Qt Test calls the private slots on one single object, so members outlive a test unless init
// resets them. The workspace, the message list and the answers are reset; the certificates are
// not.
class TestParGenForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newConfigurationNeedsPollTime();
    void loadErrorShowsDefaults();
    void saveErrorKeepsFormOpen();
    // A slot ending in _data fills a table for the slot of the same name without the ending, which
    // then runs once per row, with init and cleanup around each run.
    void changedFileAsks_data();
    void changedFileAsks();
    void dhcpDisablesServerOctets();
    void tlsOffHidesRowsButKeepsTexts();
    void panelHeaderFolds();
    void fullStopChains_data();
    void fullStopChains();
    void fullStopElsewhereIsTyped();
    void cancelAsksOnlyAfterChange();
    void closeBoxAsksAfterChange();
    void undoAndRedo();
    void sizeAndPlaceAreRemembered();
    void keysPressOk_data();
    void keysPressOk();
    void exactTextsSurvive();
    void pastedKeyKeepsLineBreaks();
    void keyBoxShowsItsFirstLine();
    void keyBoxKeepsItsFirstLineWhenNotTyping();
    void boxesDropForbiddenCharacters_data();
    void boxesDropForbiddenCharacters();
    void showingStartsAtTheFirstField();
    void wheelScrollsOnlyOverPanels();
    void widthStaysFixed();
    void tabOrderFollowsRows();
    void loadReadsWhatTheBoxNeeds_data();
    void loadReadsWhatTheBoxNeeds();
    void requestSignsWithTheFormsKey_data();
    void requestSignsWithTheFormsKey();
    void languageSwitch();
    void findingsNameEachElementByItsLabel();

private:
    // Searches all descendants of the form by object name and by type, so the type must be the
    // widget's own class or a base of it. The pointer is valid only until m_form is replaced.
    template<typename T>
    T *find(const QString &name)
    {
        T *w = m_form->findChild<T *>(name);
        // Ends the whole run on an unknown name, so callers can use the result without a null
        // check.
        if (!w)
            qFatal("no widget %s", qPrintable(name));
        return w;
    }
    void openForm();
    // Sets the text directly, without key events. Tests about key handling or typed input send
    // keys instead.
    void setText(const QString &name, const QString &text) { find<QLineEdit>(name)->setText(text); }
    void clickOk() { find<QPushButton>("Btn_OK")->click(); }

    // Members are destroyed in reverse order, so the form goes before the context, and the context
    // before the workspace it gives access to. Keep this order when adding members.
    std::unique_ptr<TempWorkspace> m_dir;
    // The form works on this very object through the context: a test may change ParGenFile after
    // the form is built, and finds the stored window geometry here afterwards.
    Workspace m_ws;
    TextTable m_texts;
    RowClipboard m_clipboard;
    std::unique_ptr<UiContext> m_ctx;
    std::unique_ptr<TFParGen> m_form;
    // Texts of notices and questions alike, in the order shown since init. Tests compare the whole
    // list or its size, which also proves that nothing else was reported.
    QStringList m_messages;
    QList<bool> m_answers; // answers to questions, first first; No when empty
    TestCertificates m_certs;
    // Set only after the certificates are made, so a run that leaves the function before that
    // point tries again in the next row.
    bool m_certsMade = false;
};

// The form is built last because it takes the context, which in turn takes the workspace and the
// texts. The configuration folder starts without a ParGen.xml, so a test that writes none sees a
// new configuration.
void TestParGenForm::init()
{
    m_dir = std::make_unique<TempWorkspace>();
    // Assigned into the same object, so that settings such as a remembered window geometry do not
    // reach the next test.
    m_ws = Workspace();
    m_ws.ProjectName = "Conf";
    m_ws.ProjectDir = m_dir->makeConfiguration("Conf");
    m_ws.ParGenFile = m_ws.ProjectDir + "/ParGen.xml";
    m_texts.Build_Default_Texts();
    m_ctx = std::make_unique<UiContext>(UiContext{m_ws, m_texts, m_clipboard});
    m_messages.clear();
    m_answers.clear();
    Messages::setResponder([this](Messages::Kind, const QString &text) {
        m_messages << text;
        // Without a queued answer a question is answered No, so an unexpected question leaves the
        // form open and fails the test rather than passing unseen.
        return m_answers.isEmpty() ? false : m_answers.takeFirst();
    });
    m_form = std::make_unique<TFParGen>(*m_ctx);
}

void TestParGenForm::cleanup()
{
    // The form must go before the next init, which replaces the context and the temporary
    // workspace while this object lives on.
    m_form.reset();
    Messages::setResponder(nullptr);
}

// Showing is what makes the form load its file, so this serves for the first opening and for a
// reload alike.
void TestParGenForm::openForm()
{
    // A show on a visible window does nothing; hiding first makes it a real one even when the form
    // is still open.
    m_form->hide();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->activateWindow();
    // Focus and keys sent to the window reach a field only in the active window, so later steps
    // depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

// Without a file the form shows the defaults. Their poll time is empty, so OK is refused until one
// is entered; after saving, the same form must read back exactly what it wrote.
void TestParGenForm::newConfigurationNeedsPollTime()
{
    openForm();
    QCOMPARE(m_form->formData(), defaultParGen());
    QCOMPARE(find<QLineEdit>("E_IEC61850_Server_IP1")->text(), QString("192"));
    QCOMPARE(find<QComboBox>("CB_Serial_Baudrate")->currentText(), QString("115200"));
    QVERIFY(find<QLineEdit>("E_NTP_Poll_Time")->text().isEmpty());
    // The defaults are the state that changes are measured against, so a new configuration does
    // not count as changed although nothing is on disk yet.
    QVERIFY(!m_form->Is_Change());

    clickOk();
    QCOMPARE(m_messages, QStringList{m_texts.text(1921)});
    QVERIFY(m_form->isVisible());
    QVERIFY(!QFile::exists(m_ws.ParGenFile));

    setText("E_NTP_Poll_Time", "3600");
    setText("E_EthConn_Device_Name", "gateway-7");
    clickOk();
    // The list is not cleared after the first OK, so a size of 1 means the second OK added no
    // message.
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_form->result(), int(QDialog::Accepted));
    QVERIFY(QFile::exists(m_ws.ParGenFile));

    // Taken from the closed form, which still holds its texts; the next openForm replaces them
    // with what the file says.
    const ParGenData saved = m_form->formData();
    openForm();
    QCOMPARE(m_form->formData(), saved);
    QCOMPARE(find<QLineEdit>("E_NTP_Poll_Time")->text(), QString("3600"));
    QVERIFY(!m_form->Is_Change());
}

void TestParGenForm::loadErrorShowsDefaults()
{
    // The closing tag lacks its last bracket. The 5 before it is readable, yet nothing of a broken
    // file may reach the form: the poll time must be empty as in the defaults.
    m_dir->write("PROJECTS/Conf/ParGen.xml", "<Par_Gen><NTP_Poll_Time>5</NTP_Poll_Time");
    openForm();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_form->formData(), defaultParGen());
}

void TestParGenForm::saveErrorKeepsFormOpen()
{
    // The folder does not exist, so the file cannot be written. Opening still gives no message,
    // because an absent file is a new configuration; the one message counted below comes from OK.
    m_ws.ParGenFile = m_ws.ProjectDir + "/missing/ParGen.xml";
    openForm();
    setText("E_NTP_Poll_Time", "60");
    clickOk();
    QCOMPARE(m_messages.size(), 1);
    // The wording is left open and only required to be there.
    QVERIFY(!m_messages.first().isEmpty());
    QVERIFY(m_form->isVisible());
    QCOMPARE(find<QLineEdit>("E_NTP_Poll_Time")->text(), QString("60"));
}

void TestParGenForm::changedFileAsks_data()
{
    // The index of the button chosen in the question: 0 overwrites the file, 1 reloads it, 2 goes
    // back to the form.
    QTest::addColumn<int>("choice");
    QTest::newRow("overwrite") << 0;
    QTest::newRow("reload") << 1;
    QTest::newRow("cancel") << 2;
}

// Another program's ParGen.xml, written while the form was open, is replaced only when the user says so.
void TestParGenForm::changedFileAsks()
{
    QFETCH(int, choice);
    QStringList asked;
    // The responder refers to local variables of this function, so it must be removed before the
    // function returns.
    Messages::setChoiceResponder([&](const QString &text, const QStringList &) {
        asked << text;
        return choice;
    });
    openForm();
    QTest::keyClicks(find<QLineEdit>("E_NTP_Poll_Time"), "60");
    // Written after opening and typing, so the form loaded a state without a file and now meets
    // one. A file that has appeared counts as changed too.
    m_dir->write("PROJECTS/Conf/ParGen.xml", "<Par_Gen><NTP_Poll_Time>7</NTP_Poll_Time></Par_Gen>");
    QTest::mouseClick(find<QPushButton>("Btn_OK"), Qt::LeftButton);
    // Removed before the first check, because a failing check returns at once and would leave a
    // responder pointing to dead locals.
    Messages::setChoiceResponder(nullptr);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().startsWith("ParGen.xml was changed"), qPrintable(asked.first()));
    QCOMPARE(m_messages, QStringList());
    // Only overwriting completes OK and closes the form; reload and cancel leave it open.
    QCOMPARE(m_form->isVisible(), choice != 0);
    ParGenData onDisk;
    QVERIFY(Load_ParGen(m_ws.ParGenFile, onDisk).ok);
    QCOMPARE(onDisk.NTP_Poll_Time, QString(choice == 0 ? "60" : "7"));
    // The file holds 7 and the user typed 60. Reload drops the typed text and shows 7; cancel
    // keeps 60 in the box and 7 on disk, so the user can decide again.
    if (choice != 0)
        QCOMPARE(find<QLineEdit>("E_NTP_Poll_Time")->text(), QString(choice == 1 ? "7" : "60"));
}

void TestParGenForm::dhcpDisablesServerOctets()
{
    openForm();
    // 300 is too large for an octet. It is entered before DHCP disables the box, to show that
    // disabling neither clears the text nor exempts it from the check.
    setText("E_IEC61850_Server_IP2", "300");
    // Fills the field that is empty by default, so that the octet is the only thing OK can object
    // to.
    setText("E_NTP_Poll_Time", "10");
    QCheckBox *dhcp = find<QCheckBox>("CB_EthConn_En_DHCP_Cable");
    dhcp->click();
    for (const QString &name : kTwelveOctets)
        QVERIFY2(!find<QLineEdit>(name)->isEnabled(), qPrintable(name));
    QVERIFY(find<QCheckBox>("CB_IEC61850_Server_En_GAT")->isEnabled());
    QVERIFY(find<QLineEdit>("E_EthConn_Pri_DNS_IP1")->isEnabled());
    QVERIFY(!find<QCheckBox>("CB_EthConn_En_DHCP_WiFi")->isEnabled());
    QCOMPARE(find<QLineEdit>("E_IEC61850_Server_IP2")->text(), QString("300"));

    // Still validated while disabled.
    clickOk();
    QCOMPARE(m_messages, QStringList{m_texts.text(608)});
    QVERIFY(!QFile::exists(m_ws.ParGenFile));

    // The refused OK left the form open, so the same check box can be turned off again to give the
    // boxes back.
    dhcp->click();
    for (const QString &name : kTwelveOctets)
        QVERIFY2(find<QLineEdit>(name)->isEnabled(), qPrintable(name));
}

// Turning TLS off is a matter of display: the rows disappear and the panels below move up, but the
// texts and the known-certificate choice are still saved.
void TestParGenForm::tlsOffHidesRowsButKeepsTexts()
{
    ParGenData data = defaultParGen();
    data.TLS_Server_Enable = true;
    data.TLS_Server_Key = "KEY";
    data.TLS_Server_Root_Certificate = "ROOT";
    data.TLS_Server_Enable_Known_Cert = true;
    data.NTP_Poll_Time = "60";
    QVERIFY(Save_ParGen(m_ws.ParGenFile, data).ok);
    openForm();

    auto *tls = find<CategoryPanel>("CP_TLS_Server");
    auto *serial = find<CategoryPanel>("CP_Serial");
    for (const QString &name : kTlsRows)
        QVERIFY2(find<QWidget>(name)->isVisible(), qPrintable(name));
    // Each certificate box has a line of its own below it.
    QCOMPARE(tls->height(), CategoryPanel::HeaderHeight + 12 + 7 * 28 + 22 + 12);
    // The three PEM boxes are equally wide: beside two buttons the server's showed no first line.
    const int keyWidth = find<QWidget>("E_TLS_Server_Key")->width();
    QCOMPARE(find<QWidget>("E_TLS_Server_Server_Cert")->width(), keyWidth);
    QCOMPARE(find<QWidget>("E_TLS_Server_Root_Cert")->width(), keyWidth);
    const int serialTop = serial->y();

    find<QCheckBox>("CB_TLS_Server_Enable")->click();
    // Handles the events the click posted, so that visibility, heights and positions are up to
    // date when read.
    QApplication::processEvents();
    for (const QString &name : kTlsRows)
        QVERIFY2(!find<QWidget>(name)->isVisible(), qPrintable(name));
    // Only the row of the check box is left: 12 + 22 + 12 = 46 under the header, which is 196 or 7
    // * 28 less than before. The next panel must move up by the same amount.
    QCOMPARE(tls->height(), CategoryPanel::HeaderHeight + 12 + 22 + 12);
    QCOMPARE(serial->y(), serialTop - 7 * 28);
    QCOMPARE(serial->y(), tls->y() + tls->height());

    clickOk();
    QVERIFY(m_messages.isEmpty());
    ParGenData reread;
    QVERIFY(Load_ParGen(m_ws.ParGenFile, reread).ok);
    // The expected file differs from the first one in this flag alone, so the comparison fails if
    // a hidden row loses its text or its choice.
    data.TLS_Server_Enable = false;
    QCOMPARE(reread, data);
}

// A folded panel is just its header, and the next panel follows without a gap. Mouse and keyboard
// must both fold and unfold it, back to the same height.
void TestParGenForm::panelHeaderFolds()
{
    openForm();
    auto *eth = find<CategoryPanel>("CP_Ethernet_Connection");
    auto *server = find<CategoryPanel>("CP_IEC61850_Server");
    QCOMPARE(eth->title(), QString("1. Ethernet Connection"));
    QCOMPARE(find<CategoryPanel>("CP_NTP")->title(), QString("5. NTP (Network Time Protocol)"));
    const int open = eth->height();

    // Half the header height puts the click in the middle of the header; the later click at header
    // height plus 5 lies just below it.
    QTest::mouseClick(eth, Qt::LeftButton, {}, QPoint(20, CategoryPanel::HeaderHeight / 2));
    QApplication::processEvents();
    QVERIFY(eth->isCollapsed());
    QCOMPARE(eth->height(), CategoryPanel::HeaderHeight);
    QCOMPARE(server->y(), eth->y() + CategoryPanel::HeaderHeight);
    QVERIFY(!find<QLineEdit>("E_EthConn_Device_Name")->isVisible());

    // A click inside the content does not fold.
    QTest::mouseClick(server, Qt::LeftButton, {}, QPoint(5, CategoryPanel::HeaderHeight + 5));
    QVERIFY(!server->isCollapsed());

    QTest::mouseClick(eth, Qt::LeftButton, {}, QPoint(20, CategoryPanel::HeaderHeight / 2));
    QApplication::processEvents();
    QCOMPARE(eth->height(), open);

    // Shift+Tab from the first field reaches the header, which folds by Space and opens by Enter.
    find<QLineEdit>("E_EthConn_Device_Name")->setFocus();
    // Sent to whichever widget has the focus, since setFocus has just moved it and the key has to
    // start from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), eth);
    QCOMPARE(eth->accessibleName(), eth->title());
    QTest::keyClick(eth, Qt::Key_Space);
    QVERIFY(eth->isCollapsed());
    QTest::keyClick(eth, Qt::Key_Return);
    QCOMPARE(eth->height(), open);
}

// A full stop moves on within the address, mask and gateway boxes, and separately within the two
// DNS rows. Where both names are the same, the chain ends and the focus must stay.
void TestParGenForm::fullStopChains_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("blocked"); // disabled before the key
    QTest::newRow("ip3 to ip4") << "E_IEC61850_Server_IP3"
                                << "E_IEC61850_Server_IP4"
                                << "";
    QTest::newRow("ip4 to mask1") << "E_IEC61850_Server_IP4"
                                  << "E_IEC61850_Server_SM1"
                                  << "";
    QTest::newRow("mask4 to gateway1") << "E_IEC61850_Server_SM4"
                                       << "E_IEC61850_Server_GAT1"
                                       << "";
    QTest::newRow("gateway4 ends") << "E_IEC61850_Server_GAT4"
                                   << "E_IEC61850_Server_GAT4"
                                   << "";
    QTest::newRow("primary1 to primary2") << "E_EthConn_Pri_DNS_IP1"
                                          << "E_EthConn_Pri_DNS_IP2"
                                          << "";
    QTest::newRow("primary4 to secondary1") << "E_EthConn_Pri_DNS_IP4"
                                            << "E_EthConn_Sec_DNS_IP1"
                                            << "";
    QTest::newRow("secondary4 ends") << "E_EthConn_Sec_DNS_IP4"
                                     << "E_EthConn_Sec_DNS_IP4"
                                     << "";
    // With the first gateway box disabled, the focus stays in the last mask box; it does not jump
    // over to the second gateway box.
    QTest::newRow("next cannot take focus") << "E_IEC61850_Server_SM4"
                                            << "E_IEC61850_Server_SM4"
                                            << "E_IEC61850_Server_GAT1";
}

void TestParGenForm::fullStopChains()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, blocked);
    openForm();
    if (!blocked.isEmpty())
        find<QWidget>(blocked)->setEnabled(false);
    QLineEdit *edit = find<QLineEdit>(from);
    const QString before = edit->text();
    edit->setFocus();
    QTest::keyClick(edit, '.');
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    // The full stop serves as a move only: it must not be left in the box, not even where the
    // chain ends and the focus stays.
    QCOMPARE(edit->text(), before);
    // Other keys are typed, letters included.
    QTest::keyClick(QApplication::focusWidget(), 'x');
    // Checked with contains, because the letter may replace the octet or be added to it. The box
    // takes letters; a wrong octet is a matter for OK.
    QVERIFY(find<QLineEdit>(to)->text().contains(u'x'));
}

// The device name belongs to no chain, so a full stop is an ordinary character there.
void TestParGenForm::fullStopElsewhereIsTyped()
{
    openForm();
    QLineEdit *name = find<QLineEdit>("E_EthConn_Device_Name");
    name->setFocus();
    QTest::keyClicks(name, "gw.local");
    QCOMPARE(name->text(), QString("gw.local"));
}

void TestParGenForm::cancelAsksOnlyAfterChange()
{
    openForm();
    find<QPushButton>("Btn_Cancel")->click();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(m_form->result(), int(QDialog::Rejected));
    QVERIFY(!m_form->isVisible());

    openForm();
    find<QCheckBox>("CB_IEC61850_Server_En_GAT")->click();
    setText("E_IEC61850_Server_Port", "2404");
    QVERIFY(m_form->Is_Change());
    // The first answer is No: the form stays open with the text and the check box as the user left
    // them.
    m_answers << false;
    find<QPushButton>("Btn_Cancel")->click();
    QCOMPARE(m_messages, QStringList{m_texts.text(441)});
    QVERIFY(m_form->isVisible());
    QCOMPARE(find<QLineEdit>("E_IEC61850_Server_Port")->text(), QString("2404"));
    QVERIFY(find<QCheckBox>("CB_IEC61850_Server_En_GAT")->isChecked());

    m_answers << true;
    // Escape takes the same way as the button and asks again, hence a second message. With Yes the
    // changes are dropped and no file is written.
    QTest::keyClick(m_form.get(), Qt::Key_Escape);
    QCOMPARE(m_messages.size(), 2);
    QVERIFY(!m_form->isVisible());
    QVERIFY(!QFile::exists(m_ws.ParGenFile));
}

// The close box and Alt+F4 close through the same question as Escape and Cancel.
void TestParGenForm::closeBoxAsksAfterChange()
{
    openForm();
    m_form->close();
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!m_form->isVisible());

    openForm();
    setText("E_IEC61850_Server_Port", "2404");
    // No answer is queued, so the question gets No and the window has to refuse to close.
    m_form->close();
    QCOMPARE(m_messages, QStringList{m_texts.text(441)});
    QVERIFY(m_form->isVisible());
    QCOMPARE(find<QLineEdit>("E_IEC61850_Server_Port")->text(), QString("2404"));
    m_answers << true;
    m_form->close();
    QVERIFY(!m_form->isVisible());
    QVERIFY(!QFile::exists(m_ws.ParGenFile));
}

// Typing, list choices and clicks undo step by step, the field's letters as one.
void TestParGenForm::undoAndRedo()
{
    openForm();
    QVERIFY(!m_form->isWindowModified());
    auto *port = find<QLineEdit>("E_IEC61850_Server_Port");
    const QString before = port->text();
    port->setFocus();
    // With the old text selected, the first digit replaces it and the other three are added,
    // giving exactly 2404.
    port->selectAll();
    for (char c : {'2', '4', '0', '4'})
        QTest::keyClick(m_form->windowHandle(), c);
    QCOMPARE(port->text(), QString("2404"));
    auto *parity = find<QComboBox>("Cb_Serial_Parity");
    const int parityBefore = parity->currentIndex();
    parity->setFocus();
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Down);
    QVERIFY(parity->currentIndex() != parityBefore);
    QVERIFY(m_form->isWindowModified());

    // The latest step goes first: one undo takes back the list choice and leaves the port number
    // alone.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(parity->currentIndex(), parityBefore);
    // A line edit has an undo of its own. With the focus in the port field, Ctrl+Z must still step
    // through the form's history, and a single step must take back all four digits.
    port->setFocus();
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(port->text(), before);
    // Back at the loaded state the form counts as unchanged again, although steps were made and
    // undone.
    QVERIFY(!m_form->isWindowModified());
    QVERIFY(!m_form->Is_Change());
    // Ctrl+Y and Ctrl+Shift+Z both redo: the first brings back the port number, the second the
    // list choice.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(port->text(), QString("2404"));
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(parity->currentIndex() != parityBefore);

    find<QCheckBox>("CB_TLS_Server_Enable")->click();
    QVERIFY(find<QWidget>("E_TLS_Server_Key")->isVisibleTo(m_form.get()));
    // Undoing the click must also run what the click causes: the rows of the TLS panel disappear
    // again along with the check mark.
    QTest::keyClick(m_form->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!find<QCheckBox>("CB_TLS_Server_Enable")->isChecked());
    QVERIFY(!find<QWidget>("E_TLS_Server_Key")->isVisibleTo(m_form.get()));

    find<QPushButton>("Btn_Cancel")->click();
    m_answers << true;
    openForm();
    // Loading at show starts a new history. Older steps belong to contents that are no longer in
    // the form.
    QCOMPARE(m_form->undoStack()->count(), 0);
}

// The geometry is stored when the form closes, by Cancel as well, and applied when a form is
// shown.
void TestParGenForm::sizeAndPlaceAreRemembered()
{
    openForm();
    m_form->resize(TFParGen::ClientWidth, 520);
    m_form->move(30, 40);
    // The window system may carry out a move later, so the position is waited for before the
    // geometry is read.
    QTRY_COMPARE(m_form->pos(), QPoint(30, 40));
    const QRect client = m_form->geometry(); // what is kept: the frame comes after placing
    find<QPushButton>("Btn_Cancel")->click();
    QCOMPARE(m_ws.Settings.WindowGeometry.value("TFParGen"), client);
    // A second form object knows nothing of the first, so its place can only come from the
    // workspace settings.
    m_form = std::make_unique<TFParGen>(*m_ctx);
    openForm();
    QCOMPARE(m_form->geometry(), client);
    QCOMPARE(m_form->pos(), QPoint(30, 40));
}

void TestParGenForm::keysPressOk_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+S") << int(Qt::Key_S);
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return);
}

// The shortcuts must work while a field has the focus and must save the digit typed just before.
// The poll time starts empty, so that digit is its whole text.
void TestParGenForm::keysPressOk()
{
    QFETCH(int, key);
    openForm();
    auto *poll = find<QLineEdit>("E_NTP_Poll_Time");
    poll->setFocus();
    QTest::keyClick(m_form->windowHandle(), '5');
    QTest::keyClick(m_form->windowHandle(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(m_messages, QStringList());
    QVERIFY(!m_form->isVisible());
    ParGenData saved;
    QVERIFY(Load_ParGen(m_ws.ParGenFile, saved).ok);
    QCOMPARE(saved.NTP_Poll_Time, QString("5"));
}

void TestParGenForm::exactTextsSurvive()
{
    ParGenData data = defaultParGen();
    data.TLS_Server_Enable = true;
    // Line breaks, a tab and trailing blanks have to survive. A plain text document keeps only its
    // own kind of line break, so the box itself must remember which kind the text came with.
    data.TLS_Server_Key = "-----BEGIN KEY-----\r\nAAAA\r\n\tBB  \r\n-----END KEY-----\r\n";
    // LF and a lone CR in one text: keeping a single style for the whole text would not be enough
    // to give this back.
    data.TLS_Server_Server_Certificate = "line1\nline2\rline3";
    // A password of blanks only, and below it texts with blanks at both ends: trimming anywhere
    // between file and form would change them.
    data.TLS_Server_Key_Password = "   ";
    data.IEC61850_Server_Password = " pw ";
    data.IEC61850_Server_Name_Of_Server = " Srv ";
    data.NTP_Poll_Time = "1";
    QVERIFY(Save_ParGen(m_ws.ParGenFile, data).ok);

    openForm();
    QCOMPARE(m_form->formData(), data);
    QCOMPARE(find<QLineEdit>("E_TLS_Server_Key_Pass")->echoMode(), QLineEdit::Password);
    QCOMPARE(find<QLineEdit>("E_IEC61850_Server_Password")->echoMode(), QLineEdit::Password);
    // Saves without touching a field. Key and certificate are not real ones here, and OK saves
    // them without a message.
    clickOk();
    QVERIFY(m_messages.isEmpty());
    ParGenData reread;
    QVERIFY(Load_ParGen(m_ws.ParGenFile, reread).ok);
    QCOMPARE(reread, data);
}

// The clipboard text has CR LF breaks. The box must return them unchanged, although a text
// document does not store them as such.
void TestParGenForm::pastedKeyKeepsLineBreaks()
{
    openForm();
    find<QCheckBox>("CB_TLS_Server_Enable")->click();
    setText("E_NTP_Poll_Time", "5");
    const QString key = "-----BEGIN KEY-----\r\nMIIE\r\n-----END KEY-----";
    QApplication::clipboard()->setText(key);
    auto *box = find<QPlainTextEdit>("E_TLS_Server_Key");
    box->paste();
    QCOMPARE(m_form->formData().TLS_Server_Key, key);

    // Typing into a pasted key keeps its line-break style.
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "Z");
    // The Return typed at the end has to become CR LF like the pasted breaks; a bare LF would
    // leave the key with mixed line ends.
    QCOMPARE(m_form->formData().TLS_Server_Key, key + "\r\nZ");

    clickOk();
    QVERIFY(m_messages.isEmpty());
    openForm();
    QCOMPARE(m_form->formData().TLS_Server_Key, key + "\r\nZ");
}

// A one-line box shows the first line whole, even after a paste that ends in a line break.
void TestParGenForm::keyBoxShowsItsFirstLine()
{
    openForm();
    find<QCheckBox>("CB_TLS_Server_Enable")->click();
    auto *box = find<QPlainTextEdit>("E_TLS_Server_Key");
    box->setFocus();
    QApplication::clipboard()->setText("-----BEGIN KEY-----\r\nMIIE\r\n-----END KEY-----\r\n");
    QTest::keyClick(m_form->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    // The paste leaves the cursor on an empty fourth line, and following it would show an empty
    // box. The view may return to the top a little later, so this waits.
    QTRY_COMPARE(box->verticalScrollBar()->value(), 0);
    // A new cursor on the document stands at its start, so this is the place of the first line in
    // the visible area. Top and bottom must both lie inside, or the line is cut off.
    const QRect first = box->cursorRect(QTextCursor(box->document()));
    QVERIFY(first.top() >= 0);
    QVERIFY2(first.bottom() < box->viewport()->height(), qPrintable(QString::number(first.bottom())));
}

// Moving to the end shows the empty last line no longer; a note says more lines follow.
void TestParGenForm::keyBoxKeepsItsFirstLineWhenNotTyping()
{
    openForm();
    find<QCheckBox>("CB_TLS_Server_Enable")->click();
    auto *box = find<ExactTextBox>("E_TLS_Server_Key");
    box->setText("-----BEGIN KEY-----\r\nMIIE\r\nAAAA\r\n-----END KEY-----\r\n");
    // Four lines with a break after the last: one is shown and three follow. The empty line after
    // the final break is not counted.
    QCOMPARE(box->moreLinesNote(), QString("(+3 lines)"));
    box->setFocus();
    QTest::keyClick(m_form->windowHandle(), Qt::Key_End, Qt::ControlModifier);
    QTRY_COMPARE(box->verticalScrollBar()->value(), 0);
    const QRect first = box->cursorRect(QTextCursor(box->document()));
    QVERIFY(first.top() >= 0 && first.bottom() < box->viewport()->height());
    // The view must return to the first line while the box keeps the focus, not because the focus
    // has left it.
    QVERIFY(box->hasFocus());

    box->setText("one line");
    QCOMPARE(box->moreLinesNote(), QString());
}

// One box of each kind: several lines, plain field, password and octet.
void TestParGenForm::boxesDropForbiddenCharacters_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("key box") << "E_TLS_Server_Key";
    QTest::newRow("name field") << "E_EthConn_Device_Name";
    QTest::newRow("password field") << "E_IEC61850_Server_Password";
    QTest::newRow("octet") << "E_EthConn_Pri_DNS_IP1";
}

// Pasted, committed by an input method or typed: what no file can hold stays out.
void TestParGenForm::boxesDropForbiddenCharacters()
{
    QFETCH(QString, box);
    openForm();
    find<QCheckBox>("CB_TLS_Server_Enable")->click();
    QWidget *field = find<QWidget>(box);
    field->setFocus();
    // The fields may hold a default text, which would mix with the expected result. The key box is
    // empty in a new configuration.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->clear();
    // Two control characters, the noncharacter U+FFFF and half a surrogate pair, none of which XML
    // 1.0 allows, stand between three letters that must stay.
    const QString dirty =
        QString("a") + QChar(0x01) + "b" + QChar(0xFFFF) + QChar(0xDC00) + "c" + QChar(0x1F);
    QApplication::clipboard()->setText(dirty);
    QTest::keyClick(m_form->windowHandle(), Qt::Key_V, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(dirty);
    QApplication::sendEvent(field, &commit);
    // One key press that delivers a letter and a control character together: the letter has to
    // come through although its companion is dropped.
    QTest::sendKeyEvent(QTest::Click, m_form->windowHandle(), Qt::Key_D, QString("d") + QChar(0x02),
                        Qt::NoModifier);
    QString shown;
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        shown = edit->text();
    else
        shown = static_cast<QPlainTextEdit *>(field)->toPlainText();
    // Paste and input method give abc each and the key gives d. Seven characters must also fit
    // into the octet box.
    QCOMPARE(shown, QString("abcabcd"));
}

// Focus on the first field, every field shown from its first character.
void TestParGenForm::showingStartsAtTheFirstField()
{
    openForm();
    // 4 + 60 + 8 = 72 characters, meant to be longer than the field shows. Setting a text leaves
    // the cursor at its end and scrolls there, so the form has to move it back to the start.
    const QString url = "ntp." + QString(60, 'x') + ".example";
    setText("E_NTP_Server_URL", url);
    setText("E_NTP_Poll_Time", "5");
    clickOk();
    QVERIFY(m_messages.isEmpty());
    openForm();
    QCOMPARE(QApplication::focusWidget(), find<QWidget>("E_EthConn_Device_Name"));
    QCOMPARE(find<QLineEdit>("E_NTP_Server_URL")->text(), url);
    QCOMPARE(find<QLineEdit>("E_NTP_Server_URL")->cursorPosition(), 0);
}

void TestParGenForm::wheelScrollsOnlyOverPanels()
{
    openForm();
    QScrollBar *bar = find<QScrollArea>("CPG")->verticalScrollBar();
    // The test needs panels taller than their view; otherwise the bar could not move and the
    // checks below would mean nothing.
    QVERIFY(bar->maximum() > 0);
    const int lines = QApplication::wheelScrollLines();
    QVERIFY(lines >= 1);

    // Less than a notch still scrolls the system's lines.
    auto *edit = find<QLineEdit>("E_EthConn_Device_Name");
    // A notch is 120, so -15 is an eighth of one, as fine wheels and touchpads send it. It must
    // still scroll the full number of lines: with 3 lines set, three single steps.
    QWheelEvent down(QPointF(5, 5), edit->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -15), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit, &down);
    QCOMPARE(bar->value(), lines * bar->singleStep());

    // Over a list the wheel scrolls the panels, it does not change the choice.
    QComboBox *baud = find<QComboBox>("CB_Serial_Baudrate");
    const QPoint overList = baud->mapToGlobal(QPoint(5, 5));
    // Four notches up are more than the small scroll before, so the bar stops at its top, 0.
    QWheelEvent up(QPointF(5, 5), overList, QPoint(), QPoint(0, 120 * 4), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(baud, &up);
    QCOMPARE(bar->value(), 0);
    // Index 7 is still the default of 115200: the wheel did not move the choice.
    QCOMPARE(baud->currentIndex(), 7);

    bar->setValue(40);
    // This label lies outside the panels, so the form must report the wheel as not handled and
    // leave the bar where it is.
    QVERIFY(!m_form->FormMouseWheel(find<QWidget>("L_SW_Code")->mapToGlobal(QPoint(2, 2)), -120));
    QCOMPARE(bar->value(), 40);
}

void TestParGenForm::widthStaysFixed()
{
    openForm();
    // The settings are new for each test, so this is the size without a remembered geometry.
    QCOMPARE(m_form->size(), QSize(460, 700));
    m_form->resize(620, 900);
    // The width asked for is held at 460 while the height of 900 is accepted.
    QCOMPARE(m_form->size(), QSize(460, 900));
}

void TestParGenForm::tabOrderFollowsRows()
{
    // Panel headers are stops too, except the first, which lies before the starting field. The
    // step from the key box to its button shows that Tab leaves a box of several lines instead of
    // typing a tab into it.
    const QStringList expected{"E_EthConn_Device_Name",
                               "CB_EthConn_En_DHCP_Cable",
                               "CB_EthConn_Enable_DNS",
                               "E_EthConn_Pri_DNS_IP1",
                               "E_EthConn_Pri_DNS_IP2",
                               "E_EthConn_Pri_DNS_IP3",
                               "E_EthConn_Pri_DNS_IP4",
                               "E_EthConn_Sec_DNS_IP1",
                               "E_EthConn_Sec_DNS_IP2",
                               "E_EthConn_Sec_DNS_IP3",
                               "E_EthConn_Sec_DNS_IP4",
                               "CP_IEC61850_Server",
                               "E_IEC61850_Server_IP1",
                               "E_IEC61850_Server_IP2",
                               "E_IEC61850_Server_IP3",
                               "E_IEC61850_Server_IP4",
                               "E_IEC61850_Server_SM1",
                               "E_IEC61850_Server_SM2",
                               "E_IEC61850_Server_SM3",
                               "E_IEC61850_Server_SM4",
                               "CB_IEC61850_Server_En_GAT",
                               "E_IEC61850_Server_GAT1",
                               "E_IEC61850_Server_GAT2",
                               "E_IEC61850_Server_GAT3",
                               "E_IEC61850_Server_GAT4",
                               "E_IEC61850_Server_Port",
                               "E_IEC61850_Server_Password",
                               "E_IEC61850_Name_of_Server",
                               "CP_TLS_Server",
                               "CB_TLS_Server_Enable",
                               "E_TLS_Server_Key",
                               "Btn_Load_Key",
                               "E_TLS_Server_Key_Pass",
                               "E_TLS_Server_Server_Cert",
                               "Btn_Load_Server_Cert",
                               "Btn_Request_Server_Cert",
                               "E_TLS_Server_Root_Cert",
                               "Btn_Load_Root_Cert",
                               "CB_TLS_Server_En_Known_Cert",
                               "CP_Serial",
                               "CB_Serial_Serial",
                               "CB_Serial_Baudrate",
                               "Cb_Serial_Parity",
                               "CB_Serial_StopBits",
                               "CP_NTP",
                               "E_NTP_Server_URL",
                               "E_NTP_Poll_Time",
                               "Btn_OK",
                               "Btn_Cancel"};
    ParGenData data = defaultParGen();
    // Hidden rows take no focus, so TLS has to be on for its rows to be visited.
    data.TLS_Server_Enable = true;
    QVERIFY(Save_ParGen(m_ws.ParGenFile, data).ok);
    openForm();

    QWidget *w = find<QWidget>(expected.first());
    w->setFocus();
    QStringList visited{w->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        // Each Tab goes to the widget reached by the one before, so a wrong stop shows up in the
        // list at the place where the order breaks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

// A row gives the button, the box it fills and the file chosen. A refused file must leave the box
// as it was and say why.
void TestParGenForm::loadReadsWhatTheBoxNeeds_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal"); // part of the message; empty: read into the box

    QTest::newRow("a key") << "Btn_Load_Key"
                           << "E_TLS_Server_Key"
                           << "server.key"
                           << "";
    // This test enters no password, and the encrypted key is still taken into the box.
    QTest::newRow("an encrypted key") << "Btn_Load_Key"
                                      << "E_TLS_Server_Key"
                                      << "server-enc.key"
                                      << "";
    QTest::newRow("a certificate is no key") << "Btn_Load_Key"
                                             << "E_TLS_Server_Key"
                                             << "server.pem"
                                             << "private key";
    QTest::newRow("the server certificate") << "Btn_Load_Server_Cert"
                                            << "E_TLS_Server_Server_Cert"
                                            << "server.pem"
                                            << "";
    QTest::newRow("a key is no certificate") << "Btn_Load_Server_Cert"
                                             << "E_TLS_Server_Server_Cert"
                                             << "server.key"
                                             << "not a certificate";
    // The server certificate is judged against the form's key and root, as lint judges it.
    QTest::newRow("a certificate of another key") << "Btn_Load_Server_Cert"
                                                  << "E_TLS_Server_Server_Cert"
                                                  << "ec.pem"
                                                  << "L0419";
    QTest::newRow("not signed by the root") << "Btn_Load_Server_Cert"
                                            << "E_TLS_Server_Server_Cert"
                                            << "other-root.pem"
                                            << "L0420";
    QTest::newRow("the root") << "Btn_Load_Root_Cert"
                              << "E_TLS_Server_Root_Cert"
                              << "root.pem"
                              << "";
    // Neither a file nor a refusal: closing the file dialog without a choice must change nothing
    // and report nothing.
    QTest::newRow("no file chosen") << "Btn_Load_Root_Cert"
                                    << "E_TLS_Server_Root_Cert"
                                    << ""
                                    << "";
}

void TestParGenForm::loadReadsWhatTheBoxNeeds()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    // Made once for all rows: openssl takes a while.
    if (!m_certsMade) {
        MAKE_TEST_CERTIFICATES(m_certs);
        m_certsMade = true;
    }
    ParGenData data = defaultParGen();
    data.TLS_Server_Enable = true;
    // A loaded server certificate must fit the key and root: those the form holds are real, with
    // CR LF line ends, so that loading the files is a change.
    const QHash<QString, QString> old = {{"E_TLS_Server_Key", m_certs.resolve("@server.key~crlf")},
                                         {"E_TLS_Server_Server_Cert", "old"},
                                         {"E_TLS_Server_Root_Cert", m_certs.resolve("@root.pem~crlf")}};
    data.TLS_Server_Root_Certificate = old["E_TLS_Server_Root_Cert"];
    data.TLS_Server_Server_Certificate = old["E_TLS_Server_Server_Cert"];
    data.TLS_Server_Key = old["E_TLS_Server_Key"];
    data.NTP_Poll_Time = "60";
    QVERIFY(Save_ParGen(m_ws.ParGenFile, data).ok);
    openForm();
    const QString path = file.isEmpty() ? QString() : m_certs.path(file);
    FileDialogs::setResponder([&](FileDialogs::Kind kind, const QString &, const QString &) {
        // For the row without a file this is a list holding one empty name, which has to count as
        // no choice.
        return kind == FileDialogs::Kind::Open ? QStringList{path} : QStringList{};
    });
    QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton);
    FileDialogs::setResponder(nullptr);
    // Read through the exact box, which returns the line breaks as they are, so the comparison
    // with the old CR LF text is meaningful.
    const QString shown = find<ExactTextBox>(box)->text();
    if (!refusal.isEmpty()) {
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().startsWith(QDir::toNativeSeparators(path) + ": "),
                 qPrintable(m_messages.first()));
        QVERIFY2(m_messages.first().contains(refusal), qPrintable(m_messages.first()));
        QCOMPARE(shown, old[box]);
        return;
    }
    QVERIFY(m_messages.isEmpty());
    if (file.isEmpty()) {
        QCOMPARE(shown, old[box]);
        return;
    }
    // Blank space at either end may differ from the file, but the breaks between the lines may
    // not.
    QCOMPARE(shown.trimmed(), m_certs.text(file).trimmed());
    // A change as any typed text, saved by OK.
    QVERIFY(m_form->Is_Change());
    clickOk();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('\n')));
    ParGenData saved;
    QVERIFY(Load_ParGen(m_ws.ParGenFile, saved).ok);
    // The rows fill different boxes, so it is enough that one of the three saved texts is the one
    // shown.
    QCOMPARE(saved.TLS_Server_Key == shown || saved.TLS_Server_Server_Certificate == shown
                 || saved.TLS_Server_Root_Certificate == shown,
             true);
}

// The wrong password differs from the right one only in the case of its first letter.
void TestParGenForm::requestSignsWithTheFormsKey_data()
{
    QTest::addColumn<QString>("password"); // of server-enc.key, typed into the form
    QTest::addColumn<bool>("written");
    QTest::newRow("the key's password") << "secret" << true;
    QTest::newRow("a wrong password") << "Secret" << false;
}

// Request… signs with the key and password the form holds now, named as its server certificate.
void TestParGenForm::requestSignsWithTheFormsKey()
{
    QFETCH(QString, password);
    QFETCH(bool, written);
    if (!m_certsMade) {
        MAKE_TEST_CERTIFICATES(m_certs);
        m_certsMade = true;
    }
    ParGenData data = defaultParGen();
    data.TLS_Server_Enable = true;
    data.TLS_Server_Key = m_certs.text("server-enc.key");
    data.TLS_Server_Server_Certificate = m_certs.text("server.pem");
    QVERIFY(Save_ParGen(m_ws.ParGenFile, data).ok);
    openForm();
    auto *pass = find<QLineEdit>("E_TLS_Server_Key_Pass");
    // Typed after loading, so the password is in the form but not in the file. A request that used
    // the saved data would fail in the first row.
    pass->setFocus();
    QTest::keyClicks(pass, password);
    const QString path = m_dir->path() + "/gw.csr";
    int asked = 0;
    FileDialogs::setResponder([&](FileDialogs::Kind kind, const QString &, const QString &filter) {
        ++asked;
        // Answers only a save dialog that offers *.csr; any other dialog is cancelled, and the
        // missing request file then fails the test.
        return kind == FileDialogs::Kind::Save && filter.contains("*.csr") ? QStringList{path}
                                                                           : QStringList{};
    });
    QTest::mouseClick(find<QPushButton>("Btn_Request_Server_Cert"), Qt::LeftButton);
    FileDialogs::setResponder(nullptr);
    QCOMPARE(QFileInfo::exists(path), written);
    // With a wrong password no file name is asked for: the key has to open before the user is
    // bothered with a dialog.
    QCOMPARE(asked, written ? 1 : 0);
    QCOMPARE(m_messages.size(), written ? 0 : 1);
    if (!written)
        return;
    QByteArray subject, requestKey, keyKey;
    const QString dir = m_dir->path();
    // Checks the signature of the request against the key inside it, and prints the name it was
    // made for, which must be that of the server certificate.
    QVERIFY(runOpenssl(dir, {"req", "-in", path, "-verify", "-noout", "-subject"}, &subject));
    QCOMPARE(subject.trimmed(), QByteArray("subject=CN = Test Server"));
    QVERIFY(runOpenssl(dir, {"req", "-in", path, "-pubkey", "-noout"}, &requestKey));
    QVERIFY(runOpenssl(dir, {"pkey", "-in", m_certs.path("server.key"), "-pubout"}, &keyKey));
    // The form held the encrypted key. Equal public keys show that the request was made with it,
    // since server.key is the same key without a password.
    QCOMPARE(requestKey, keyKey);
}

// The form is never shown here: Set_Lang must change the texts of the existing widgets by itself.
void TestParGenForm::languageSwitch()
{
    m_texts.applyLanguageText("STR0412 = Abilita TLS\nSTR0411 = Server TLS\nSTR0400 = Comunicazione\n");
    m_form->Set_Lang();
    QCOMPARE(find<QCheckBox>("CB_TLS_Server_Enable")->text(), QString("Abilita TLS"));
    // The language text has no number; the form puts the panel's number in front, so it must
    // survive a switch.
    QCOMPARE(find<CategoryPanel>("CP_TLS_Server")->title(), QString("3. Server TLS"));
    // Qt shows its mark for unsaved changes at [*], so a title without it could not show a
    // modified form.
    QCOMPARE(m_form->windowTitle(), QString("Comunicazione[*]"));
    // Text 408 is not in the language text above, so it keeps what the table held before.
    QCOMPARE(find<QLineEdit>("E_IEC61850_Server_Port")->toolTip(), m_texts.text(408));
}

// Diagnostics and Compare name an element as its row in the form does: by the leftmost
// control of the row its control stands in, a label or a check box.
void TestParGenForm::findingsNameEachElementByItsLabel()
{
    ParGenData data = defaultParGen();
    // These settings make the rows usable: TLS on shows its rows, and cable DHCP off leaves the
    // address, mask and gateway boxes enabled. A control that is hidden or disabled could not take
    // the focus the loop relies on.
    data.TLS_Server_Enable = true;
    data.TLS_Server_Enable_Known_Cert = true;
    data.IEC61850_Server_EN_GAT = true;
    data.Eth_Conn_DHCP_Cable = false;
    QVERIFY(Save_ParGen(m_ws.ParGenFile, data).ok);
    const auto elements = parGenElements(data);
    // Fixes the number of elements, so that a new one is noticed here and gets a control and a
    // label.
    QCOMPARE(elements.size(), 40);
    for (const auto &[element, text] : elements) {
        // Never read: its check box stays disabled and takes no focus.
        if (element == u"Eth_Conn_DHCP_WiFi")
            continue;
        // Must come before openForm, because the request takes effect when the form is shown.
        m_form->showFieldAtNextShow(element);
        openForm();
        QWidget *control = m_form->focusWidget();
        QVERIFY2(control, qPrintable(element));
        QWidget *panel = control->parentWidget();
        // A control may stand inside a container. This climbs until the parent has labels directly
        // in it, so that control ends up as the item of the row and panel as what holds the rows.
        while (panel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly).isEmpty()) {
            control = panel;
            panel = panel->parentWidget();
        }
        // Starts with the control itself, so a check box that leads its own row is its own label.
        QWidget *first = control;
        // A row is recognised by an equal y, so its widgets must be placed at exactly the same
        // height; among them the smallest x wins.
        for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->y() == control->y() && w->x() < first->x())
                first = w;
        const auto *label = qobject_cast<QLabel *>(first);
        const auto *check = qobject_cast<QCheckBox *>(first);
        QVERIFY2(label || check, qPrintable(element));
        const int index = fieldLabelIndex(QStringLiteral("ParGen.xml"), element);
        // An element without a label has no positive index, and a finding could not name it as the
        // form does.
        QVERIFY2(index > 0, qPrintable(element));
        QCOMPARE(label ? label->text() : check->text(), m_texts.text(index));
    }
}

// Supplies main with a QApplication. The moc file has to be included after it because the class
// with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(TestParGenForm)
#include "tst_pargen_form.moc"
