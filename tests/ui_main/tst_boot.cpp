/*
 * Drives the firmware update dialog through its widgets and checks what it shows, stores, writes
 * and starts. Most tests build a fixture with the dialog alone, put a scripted echo in place of
 * the device and a fake program in place of the updater, fill in the address and press the update
 * button. The press returns only when the update has ended, so results are read straight after it
 * and anything that must happen meanwhile is armed before it. The last two tests go through the
 * main window instead, where a compile comes before the dialog.
 */
#include "UiTestSupport.h"
#include "FakeUpdater.h"
#include "ManualClock.h"
#include "ScriptedEcho.h"

#include "base/Xml.h"
#include "ui/UBoot.h"
#include "update/Update.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The update dialog alone, over a temporary tool folder with one open configuration.
struct BootFixture : UiWorld
{
    std::unique_ptr<TFBoot> boot;

    // The dialog is built last, so workspace, texts and the active configuration are already in
    // place when its constructor receives the context.
    BootFixture()
    {
        Init_Workspace(ws, dir.path());
        texts.Build_Default_Texts();
        dir.makeConfiguration(QStringLiteral("Plant"));
        Activate_Configuration(ws, QStringLiteral("Plant"));
        boot = std::make_unique<TFBoot>(ctx);
    }
    // Counts from 1, as the object names do: ip(1) is E_IP1 and holds the first octet. A number
    // outside 1 to 4 finds no such field and gives a null pointer.
    QLineEdit *ip(int i) const { return boot->findChild<QLineEdit *>(QStringLiteral("E_IP%1").arg(i)); }
    QStringList fields() const { return {ip(1)->text(), ip(2)->text(), ip(3)->text(), ip(4)->text()}; }
    QComboBox *options() const { return boot->findChild<QComboBox *>(QStringLiteral("CB_Update_Options")); }
    QCheckBox *readBack() const
    {
        return boot->findChild<QCheckBox *>(QStringLiteral("CB_Update_Option_Read_Back"));
    }
    // Hiding first matters: show() on a dialog that is already visible does nothing, so the work
    // done at each showing would not run again.
    void reshow() const
    {
        boot->hide();
        boot->show();
    }
    // Needs at least four entries; octets[0] goes to E_IP1 and octets[3] to E_IP4. setText
    // bypasses the keyboard, so no key handling, such as that for the dot, takes part.
    void setAddress(const QStringList &octets) const
    {
        for (int i = 0; i < 4; ++i)
            ip(i + 1)->setText(octets[i]);
    }
    // Triggers the button directly, without a mouse event, so the dialog need not be the active
    // window.
    void pressUpdate() const { boot->findChild<QPushButton *>(QStringLiteral("Btn_Update"))->click(); }
    // As a user does: a click on "Execute Update Firmware".
    void clickUpdate() const
    {
        QTest::mouseClick(boot->findChild<QPushButton *>(QStringLiteral("Btn_Update")), Qt::LeftButton);
    }
    QLabel *status() const { return boot->findChild<QLabel *>(QStringLiteral("L_Status")); }
    QString jobFile() const { return jobFilePath(ws.AppDir); }
};

class TestBoot : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs the private slots in the order declared here. A slot ending in _data is not a
    // test of its own: it supplies the rows for the slot of the same name, which then runs once
    // per row with a fresh fixture where it builds one.
    void splitAddress_data();
    void splitAddress();
    void showSplitsLastAddress_data();
    void showSplitsLastAddress();
    void dotMovesFocus();
    void choicesKeptOnlyAfterPassedTest();
    void failedTestStoresNothing_data();
    void failedTestStoresNothing();
    void refusedAddressIsNotSent_data();
    void refusedAddressIsNotSent();
    void updaterNotStartedIsReported();
    void waitTakesNoInput();
    void statusSaysHowItEnded_data();
    void statusSaysHowItEnded();
    void statusNamesStepsWhileTheyRun();
    void roadFromButtonToUpdater();
    void compileErrorKeepsDialogClosed();
};

void TestBoot::splitAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("octets"); // empty: does not split
    const QStringList device{"192", "168", "2", "205"};
    QTest::newRow("plain") << "192.168.2.205" << device;
    QTest::newRow("blanks around octets and dots") << "  192 . 168 .2 . 205 " << device;
    QTest::newRow("zeros") << "0.0.0.0" << QStringList{"0", "0", "0", "0"};
    // 255 is the highest octet, so 256 is the first value that must be refused.
    QTest::newRow("octet above 255") << "192.168.2.256" << QStringList();
    QTest::newRow("three octets") << "192.168.2" << QStringList();
    QTest::newRow("five octets") << "1.2.3.4.5" << QStringList();
    QTest::newRow("empty octet") << "1..3.4" << QStringList();
    QTest::newRow("not a number") << "a.b.c.d" << QStringList();
    QTest::newRow("no dot") << "192168" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
}

void TestBoot::splitAddress()
{
    QFETCH(QString, text);
    QFETCH(QStringList, octets);
    QStringList got{"untouched"};
    QCOMPARE(splitIpAddress(text, &got), !octets.isEmpty());
    QCOMPARE(got, octets.isEmpty() ? QStringList{"untouched"} : octets);
}

void TestBoot::showSplitsLastAddress_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QStringList>("shown");
    const QStringList before{"10", "0", "0", "7"};
    QTest::newRow("device default") << "192.168.2.205" << QStringList{"192", "168", "2", "205"};
    QTest::newRow("blanks") << " 127 . 0 . 0 . 1 " << QStringList{"127", "0", "0", "1"};
    QTest::newRow("invalid keeps the fields") << "127.0.0.300" << before;
    QTest::newRow("empty keeps the fields") << "" << before;
}

void TestBoot::showSplitsLastAddress()
{
    QFETCH(QString, last);
    QFETCH(QStringList, shown);
    BootFixture f;
    f.ws.Settings.LastIPAddress = QStringLiteral("10.0.0.7");
    f.boot->show();
    f.ws.Settings.LastIPAddress = last;
    f.reshow();
    QCOMPARE(f.fields(), shown);
    QCOMPARE(f.boot->windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
    QCOMPARE(f.options()->count(), 3);
    QCOMPARE(f.boot->size(), QSize(449, 254));
}

void TestBoot::dotMovesFocus()
{
    BootFixture f;
    f.boot->show();
    // A widget gets keyboard focus only in an active window, so the focus checks below would fail
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(f.boot.get()));
    QTRY_VERIFY(f.ip(1)->hasFocus());
    // The field held 192 from the default address. The result must be "12", not "19212" or
    // "12192", so typing has to replace the old octet. The dot itself is not entered; it moves the
    // focus to the second field, whose 168 stays as it was.
    QTest::keyClicks(f.ip(1), QStringLiteral("12."));
    QCOMPARE(f.ip(1)->text(), QStringLiteral("12"));
    QVERIFY(f.ip(2)->hasFocus());
    QCOMPARE(f.ip(2)->text(), QStringLiteral("168"));
    // There is no field after the fourth, so the dot is swallowed and the focus stays. Focus set
    // from code does not select the text, so the x is appended to 205. It also shows that a field
    // accepts letters, which leaves refusing them to the press of the button.
    f.ip(4)->setFocus();
    QTest::keyClicks(f.ip(4), QStringLiteral(".x"));
    QVERIFY(f.ip(4)->hasFocus());
    QCOMPARE(f.ip(4)->text(), QStringLiteral("205x"));
    QCOMPARE(f.fields().join(QString()).count(u'.'), 0);
}

void TestBoot::choicesKeptOnlyAfterPassedTest()
{
    BootFixture f;
    installFakeUpdater(f.ws.AppDir);
    ScriptedEcho echo = ScriptedEcho::answering();
    f.boot->setEchoClient(&echo);
    f.boot->show();
    // The starting choices, index 0 and read back checked, are the ones that must return after the
    // cancel below.
    QCOMPARE(f.options()->currentIndex(), 0);
    QVERIFY(f.readBack()->isChecked());

    // Chosen, then cancelled: forgotten.
    f.options()->setCurrentIndex(2);
    f.readBack()->setChecked(false);
    f.boot->reject();
    f.reshow();
    QCOMPARE(f.options()->currentIndex(), 0);
    QVERIFY(f.readBack()->isChecked());

    // Chosen, then a passed test: kept.
    MessageLog log;
    // Both choices differ from the defaults as well as from those just cancelled, index 1 against
    // 0 and 2, so a stored value can only come from this update.
    f.setAddress({"127", "0", "0", "1"});
    f.options()->setCurrentIndex(1);
    f.readBack()->setChecked(false);
    f.pressUpdate();
    QVERIFY(log.shown.isEmpty());
    QVERIFY(f.boot->isVisible());
    // A passed test writes the option, the read back choice and the address to the workspace, and
    // the dialog stays open. The next showing must take its choices from there.
    QCOMPARE(f.ws.UpdateOption, 1);
    QVERIFY(!f.ws.ReadBack);
    QCOMPARE(f.ws.Settings.LastIPAddress, QStringLiteral("127.0.0.1"));
    f.reshow();
    QCOMPARE(f.options()->currentText(), QStringLiteral("Firmware"));
    QVERIFY(!f.readBack()->isChecked());
}

void TestBoot::failedTestStoresNothing_data()
{
    QTest::addColumn<bool>("timesOut");
    QTest::addColumn<QString>("message");
    QTest::newRow("no reply") << true << "Device Not Found!";
    QTest::newRow("unusable address") << false << "Error!!! Check the Ip Address";
}

void TestBoot::failedTestStoresNothing()
{
    QFETCH(bool, timesOut);
    QFETCH(QString, message);
    BootFixture f;
    installFakeUpdater(f.ws.AppDir);
    ScriptedEcho echo = timesOut ? ScriptedEcho::silent() : ScriptedEcho::failing();
    ManualClock clock; // the 5 s of a silent device pass without waiting
    // The script and the dialog share one clock, so the time a silent device uses up is the time
    // the dialog measures.
    echo.clock = &clock;
    f.boot->setClock(&clock);
    f.boot->setEchoClient(&echo);
    f.boot->show();
    f.setAddress({"127", "0", "0", timesOut ? "1" : "1x"});
    f.options()->setCurrentIndex(2);
    MessageLog log;
    f.pressUpdate();
    QCOMPARE(log.texts(), QStringList{message});
    // A device that does not answer is a warning, while an address that cannot be used is an
    // error.
    QCOMPARE(log.shown.first().first, timesOut ? Messages::Kind::Warning : Messages::Kind::Error);
    QVERIFY(f.boot->isVisible());
    QCOMPARE(f.ws.Settings.LastIPAddress, QStringLiteral("192.168.2.205"));
    QCOMPARE(f.ws.UpdateOption, 0);
    QVERIFY(!QFile::exists(f.jobFile()));
    QVERIFY(fakeUpdaterRuns(f.ws.AppDir).isEmpty());
    for (const QString &host : echo.hosts)
        QVERIFY(host.startsWith(QStringLiteral("127.0.0.1")));
}

void TestBoot::refusedAddressIsNotSent_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("this network") << "0.0.0.0";
    QTest::newRow("multicast") << "224.0.0.1";
    QTest::newRow("limited broadcast") << "255.255.255.255";
}

// A device would answer, but no echo goes to an address no device can have.
void TestBoot::refusedAddressIsNotSent()
{
    QFETCH(QString, address);
    BootFixture f;
    installFakeUpdater(f.ws.AppDir);
    ScriptedEcho echo = ScriptedEcho::answering();
    f.boot->setEchoClient(&echo);
    f.boot->show();
    // Emptied first, so that no octet of the default address is left over in the address under
    // test.
    for (int i = 1; i <= 4; ++i)
        f.ip(i)->clear();
    QTest::keyClicks(f.ip(1), address);
    MessageLog log;
    f.clickUpdate();
    QCOMPARE(log.texts(), QStringList{"Error!!! Check the Ip Address"});
    // The message is the same as for an echo that could not be sent. The empty host list tells the
    // two apart: here the refusal comes before the echo client is asked.
    QVERIFY(echo.hosts.isEmpty());
    QVERIFY(!QFile::exists(f.jobFile()));
    QVERIFY(fakeUpdaterRuns(f.ws.AppDir).isEmpty());
}

void TestBoot::updaterNotStartedIsReported()
{
    BootFixture f;
    ScriptedEcho echo = ScriptedEcho::answering();
    f.boot->setEchoClient(&echo);
    // The path lies inside the temporary folder, where nothing of that name exists, so the start
    // must fail.
    f.boot->setUpdaterPath(f.dir.filePath(QStringLiteral("no such updater")));
    f.boot->show();
    f.setAddress({"127", "0", "0", "1"});
    MessageLog log;
    f.pressUpdate();
    QCOMPARE(log.shown.size(), 1);
    QCOMPARE(log.shown.first().first, Messages::Kind::Error);
    QVERIFY(!log.shown.first().second.trimmed().isEmpty());
    // The job file is written before the updater is started, so it exists even though the start
    // failed. The busy cursor must be gone on this way out too.
    QVERIFY(QFile::exists(f.jobFile()));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// While the updater runs the whole dialog is disabled under the busy cursor;
// a click on Cancel meanwhile is dropped, not run when the wait ends.
void TestBoot::waitTakesNoInput()
{
    BootFixture f;
    // The updater takes 500 ms, so the timer below, set to 250 ms, fires about halfway through the
    // run.
    installFakeUpdater(f.ws.AppDir, "sleep 0.5");
    ScriptedEcho echo = ScriptedEcho::answering();
    f.boot->setEchoClient(&echo);
    f.boot->show();
    QVERIFY(QTest::qWaitForWindowActive(f.boot.get()));
    f.setAddress({"127", "0", "0", "1"});
    MessageLog log;
    bool disabled = false;
    bool busy = false;
    // Armed before the click, because the click returns only after the updater has ended. The
    // callback runs inside the dialog's own wait, which therefore has to keep handling events.
    QTimer::singleShot(250, [&] {
        disabled = !f.boot->isEnabled();
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        auto *cancel = f.boot->findChild<QPushButton *>(QStringLiteral("Btn_Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        // Sent to the window rather than to a widget, so it takes the path of a real key press.
        // Together with the click on Cancel and the close() below, it tries three ways of ending
        // the dialog during the wait.
        QTest::keyClick(f.boot->windowHandle(), Qt::Key_Escape);
        f.boot->close();
    });
    QTest::mouseClick(f.boot->findChild<QPushButton *>(QStringLiteral("Btn_Update")), Qt::LeftButton);
    // Both flags start as false, so these checks also fail if the callback did not run during the
    // wait.
    QVERIFY(disabled);
    QVERIFY(busy);
    // One entry means the updater was started exactly once.
    QCOMPARE(fakeUpdaterRuns(f.ws.AppDir), QStringList{QStringLiteral("ran 0")});
    QVERIFY(f.boot->isVisible());
    QVERIFY(f.boot->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(log.shown.isEmpty());
}

// The rows follow an update along its steps: echo, job file, start of the updater, its end. In
// each failing row the steps before the tested one succeed, so the status can come only from that
// step. A non-zero exit code, a killed updater and a passed limit are told by the status line
// alone, without a message.
void TestBoot::statusSaysHowItEnded_data()
{
    QTest::addColumn<QString>("echo"); // answering, silent or failing
    QTest::addColumn<QByteArray>("updater"); // its body; empty: there is none
    QTest::addColumn<bool>("jobBlocked"); // a folder stands where the job file goes
    QTest::addColumn<int>("limitMs");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message"); // in the one message shown; empty: none
    const QString answering = QStringLiteral("answering");
    QTest::newRow("updater exit 0") << answering << QByteArray("exit 0") << false << 20000
                                    << "Update of 127.0.0.1 done"
                                    << "";
    QTest::newRow("updater exit 3") << answering << QByteArray("exit 3") << false << 20000
                                    << "The updater ended with exit code 3"
                                    << "";
    QTest::newRow("no answer") << "silent" << QByteArray("exit 0") << false << 20000
                               << "No answer from 127.0.0.1"
                               << "Device Not Found!";
    QTest::newRow("echo not sent") << "failing" << QByteArray("exit 0") << false << 20000
                                   << "No echo request could be sent to 127.0.0.1"
                                   << "Error!!! Check the Ip Address";
    QTest::newRow("updater not started")
        << answering << QByteArray() << false << 20000 << "The updater could not be started"
        << "no such updater";
    QTest::newRow("job file not written")
        << answering << QByteArray("exit 0") << true << 20000 << "The job file could not be written"
        << "Ethernet_Update.xml";
    // The limit of 300 ms runs out well before the 2 s of the updater. The other rows allow 20000
    // ms, which their updaters do not come near.
    QTest::newRow("updater past the wait limit")
        << answering << QByteArray("sleep 2") << false << 300
        << "The updater still ran at the wait limit and was left running"
        << "";
#if !defined(Q_OS_WIN) // the Windows stand-in cannot kill itself
    // The shell replaces $$ with its own process number, so the script kills itself and ends by a
    // signal instead of with an exit code.
    QTest::newRow("updater killed") << answering << QByteArray("kill -9 $$") << false << 20000
                                    << "The updater did not end normally"
                                    << "";
#endif
}

// The status line tells each way an update ends, the messages of the failed test beside it.
void TestBoot::statusSaysHowItEnded()
{
    QFETCH(QString, echo);
    QFETCH(QByteArray, updater);
    QFETCH(bool, jobBlocked);
    QFETCH(int, limitMs);
    QFETCH(QString, status);
    QFETCH(QString, message);
    BootFixture f;
    // Ends the test here if the dialog has no status label, before the pointer is used below.
    QVERIFY(f.status());
    ManualClock clock; // the reachability test's 5 s pass without waiting
    ScriptedEcho device = echo == QLatin1String("silent")    ? ScriptedEcho::silent()
                          : echo == QLatin1String("failing") ? ScriptedEcho::failing()
                                                             : ScriptedEcho::answering();
    device.clock = &clock;
    f.boot->setClock(&clock);
    f.boot->setEchoClient(&device);
    if (updater.isEmpty())
        f.boot->setUpdaterPath(f.dir.filePath(QStringLiteral("no such updater")));
    else
        installFakeUpdater(f.ws.AppDir, updater);
    // mkpath creates a folder under the job file's own name, and a folder cannot be opened for
    // writing as a file.
    if (jobBlocked)
        QVERIFY(QDir().mkpath(f.jobFile()));
    f.boot->setWaitLimit(limitMs);
    showActive(f.boot.get());
    QVERIFY(f.status()->text().isEmpty());
    f.setAddress({"127", "0", "0", "1"});
    MessageLog log;
    f.clickUpdate();
    QCOMPARE(f.status()->text(), status);
    QVERIFY(f.status()->isVisible());
    // An empty expectation means that no message at all may appear. Otherwise there must be
    // exactly one, and it need only contain the given text, such as the name of the file
    // concerned.
    if (message.isEmpty()) {
        QVERIFY2(log.shown.isEmpty(), qPrintable(log.texts().join(u'\n')));
    } else {
        QCOMPARE(log.shown.size(), 1);
        QVERIFY2(log.shown.first().second.contains(message), qPrintable(log.shown.first().second));
    }
    QVERIFY(f.boot->isVisible());
    f.reshow(); // a new showing is about the next update
    QVERIFY(f.status()->text().isEmpty());
}

// Each wait shows its step on the status line: painted while the window takes no input.
void TestBoot::statusNamesStepsWhileTheyRun()
{
    BootFixture f;
    QVERIFY(f.status());
    installFakeUpdater(f.ws.AppDir, "sleep 0.5");
    QStringList whileTesting;
    // Called for each echo request, so it reads the status line in the middle of the reachability
    // test. It answers at once, which lets the update go on to the updater.
    ScriptedEcho echo([&f, &whileTesting](int, qint64) {
        whileTesting << f.status()->text();
        return ScriptedEcho::reply("echo");
    });
    f.boot->setEchoClient(&echo);
    showActive(f.boot.get());
    f.setAddress({"127", "0", "0", "1"});
    QStringList painted;
    // A local struct cannot reach the variables of the function around it, hence the pointer to
    // the list. It overrides only a virtual method and has no signals or slots, so it needs no
    // Q_OBJECT.
    struct PaintLog : QObject
    {
        QStringList *painted;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The filter sees the event before the label does, so the text read here is the one
            // about to be painted. The cast holds because the filter is installed on the status
            // label alone.
            if (event->type() == QEvent::Paint)
                painted->append(static_cast<QLabel *>(watched)->text());
            // Returning true would swallow the event, and the label would not be painted.
            return false;
        }
    } paintLog;
    paintLog.painted = &painted;
    f.status()->installEventFilter(&paintLog);
    QString whileRunning;
    // The echoes are answered immediately, so 250 ms after this line the updater, which takes 500
    // ms, is still running.
    QTimer::singleShot(250, [&] { whileRunning = f.status()->text(); });
    f.clickUpdate();
    // Two entries, because the reachability test sends two echo requests before it passes.
    QCOMPARE(whileTesting,
             (QStringList{"Testing whether 127.0.0.1 answers…", "Testing whether 127.0.0.1 answers…"}));
    QCOMPARE(whileRunning, QStringLiteral("The updater is running…"));
    // Setting the text is not enough: without a repaint during the wait the user would see only
    // the final line. The list must therefore hold both intermediate texts, and the closing one
    // last.
    QVERIFY2(painted.contains(whileTesting.first()), qPrintable(painted.join(u'|')));
    QVERIFY2(painted.contains(whileRunning), qPrintable(painted.join(u'|')));
    QCOMPARE(painted.last(), QStringLiteral("Update of 127.0.0.1 done"));
}

void TestBoot::roadFromButtonToUpdater()
{
    MainFixture f;
    f.dir.makeConfiguration(QStringLiteral("Plant"));
    // Valid as saved by its form: nothing serious to ask about before the compile.
    f.dir.write(QStringLiteral("PROJECTS/Plant/ParGen.xml"),
                "<Par_Gen><NTP_Poll_Time>60</NTP_Poll_Time></Par_Gen>");
    f.dir.write(QStringLiteral("Kestron.xml"),
                "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj>"
                "<lastipadd><ipaddress>127.0.0.1</ipaddress></lastipadd></Conf_Settings>");
    f.start();
    installFakeUpdater(f.ws.AppDir);
    ScriptedEcho echo = ScriptedEcho::answering();
    f.window->bootDialog()->setEchoClient(&echo);
    MessageLog log;
    QWidget *opened = nullptr;
    // Registered before the click, since the dialog is modal and the click on Btn_CreateBin
    // returns only once it is closed.
    onNextModal(
        [&](QWidget *w) {
            QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("E_IP4"))->text(), QStringLiteral("1"));
            w->findChild<QPushButton *>(QStringLiteral("Btn_Update"))->click();
            // The update leaves the dialog open, so Cancel has to close it; otherwise the click
            // that opened it would not return.
            QVERIFY(w->isVisible());
            w->findChild<QPushButton *>(QStringLiteral("Btn_Cancel"))->click();
        },
        &opened);
    f.click("Btn_CreateBin");
    // The dialog that opened must be the very one that was given the scripted echo.
    QCOMPARE(opened, f.window->bootDialog());
    QVERIFY2(log.shown.isEmpty(), qPrintable(log.texts().join(u'\n')));
    QCOMPARE(QFileInfo(f.ws.binDir() + QStringLiteral("/bank1.bin")).size(), 2048);
    QVERIFY(QFileInfo(f.ws.binDir() + QStringLiteral("/bank2.bin")).size() > 0);
    QCOMPARE(echo.hosts.first(), QStringLiteral("127.0.0.1"));
    QCOMPARE(fakeUpdaterRuns(f.ws.AppDir), QStringList{QStringLiteral("ran 0")});
    XmlDocument job;
    // Reads the job file back to see that the address travelled from the settings through the
    // dialog's fields to the updater's input.
    QVERIFY(job.loadFile(jobFilePath(f.ws.AppDir)).ok);
    QCOMPARE(job.root().childText(QStringLiteral("IP_Address_Dev")).value_or(QString()),
             QStringLiteral("127.0.0.1"));
    // Closed before the settings file is read, so the check covers what is on disk after the
    // program has ended.
    f.window->close();
    QVERIFY(f.dir.read(QStringLiteral("Kestron.xml")).contains("<ipaddress>127.0.0.1</ipaddress>"));
}

void TestBoot::compileErrorKeepsDialogClosed()
{
    MainFixture f;
    f.dir.makeConfiguration(QStringLiteral("Plant"));
    // The inner tag is never closed, so the file is not well-formed XML and the compile must end
    // in an error.
    f.dir.write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), "<ParGen><unclosed></ParGen>");
    f.dir.write(QStringLiteral("Kestron.xml"),
                "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>");
    f.start();
    MessageLog log;
    QWidget *opened = nullptr;
    // The handler does nothing; it is there only to set opened if a modal window should appear
    // after all.
    onNextModal([](QWidget *) {}, &opened);
    f.click("Btn_CreateBin");
    // Gives a dialog opened through the event loop time to appear, so that the null check does not
    // pass merely because it came too early.
    QTest::qWait(20);
    QVERIFY(!opened);
    QCOMPARE(log.shown.size(), 1);
    QCOMPARE(log.shown.first().first, Messages::Kind::Error);
    // The failed compile must not leave a first bank file behind either.
    QVERIFY(!QFile::exists(f.ws.binDir() + QStringLiteral("/bank1.bin")));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file rather than in a header.
QTEST_MAIN(TestBoot)
#include "tst_boot.moc"
