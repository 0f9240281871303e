#include "UiTestSupport.h"
#include "FakeUpdater.h"
#include "ScriptedEcho.h"

#include "base/Xml.h"
#include "ui/UBoot.h"
#include "update/Update.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// The update dialog alone, over a temporary tool folder with one open configuration.
struct BootFixture : UiWorld
{
    std::unique_ptr<TFBoot> boot;

    BootFixture()
    {
        Init_Workspace(ws, dir.path());
        texts.Build_Default_Texts();
        dir.makeConfiguration(QStringLiteral("Plant"));
        Activate_Configuration(ws, QStringLiteral("Plant"));
        boot = std::make_unique<TFBoot>(ctx);
    }
    QLineEdit *ip(int i) const { return boot->findChild<QLineEdit *>(QStringLiteral("E_IP%1").arg(i)); }
    QStringList fields() const { return {ip(1)->text(), ip(2)->text(), ip(3)->text(), ip(4)->text()}; }
    QComboBox *options() const { return boot->findChild<QComboBox *>(QStringLiteral("CB_Update_Options")); }
    QCheckBox *readBack() const
    {
        return boot->findChild<QCheckBox *>(QStringLiteral("CB_Update_Option_Read_Back"));
    }
    void reshow() const
    {
        boot->hide();
        boot->show();
    }
    void setAddress(const QStringList &octets) const
    {
        for (int i = 0; i < 4; ++i)
            ip(i + 1)->setText(octets[i]);
    }
    void pressUpdate() const { boot->findChild<QPushButton *>(QStringLiteral("Btn_Update"))->click(); }
    QString jobFile() const { return jobFilePath(ws.AppDir); }
};

class TestBoot : public QObject
{
    Q_OBJECT

private slots:
    void splitAddress_data();
    void splitAddress();
    void showSplitsLastAddress_data();
    void showSplitsLastAddress();
    void dotMovesFocus();
    void choicesKeptOnlyAfterPassedTest();
    void failedTestStoresNothing_data();
    void failedTestStoresNothing();
    void updaterNotStartedIsReported();
    void waitTakesNoInput();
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
    QCOMPARE(f.boot->size(), QSize(449, 230));
}

void TestBoot::dotMovesFocus()
{
    BootFixture f;
    f.boot->show();
    QVERIFY(QTest::qWaitForWindowActive(f.boot.get()));
    QTRY_VERIFY(f.ip(1)->hasFocus());
    QTest::keyClicks(f.ip(1), QStringLiteral("12."));
    QCOMPARE(f.ip(1)->text(), QStringLiteral("12"));
    QVERIFY(f.ip(2)->hasFocus());
    QCOMPARE(f.ip(2)->text(), QStringLiteral("168"));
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
    f.setAddress({"127", "0", "0", "1"});
    f.options()->setCurrentIndex(1);
    f.readBack()->setChecked(false);
    f.pressUpdate();
    QVERIFY(log.shown.isEmpty());
    QVERIFY(f.boot->isVisible());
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
    echo.waitOnTimeout = false;
    f.boot->setEchoClient(&echo);
    f.boot->show();
    f.setAddress({"127", "0", "0", timesOut ? "1" : "1x"});
    f.options()->setCurrentIndex(2);
    MessageLog log;
    f.pressUpdate();
    QCOMPARE(log.texts(), QStringList{message});
    QCOMPARE(log.shown.first().first, timesOut ? Messages::Kind::Warning : Messages::Kind::Error);
    QVERIFY(f.boot->isVisible());
    QCOMPARE(f.ws.Settings.LastIPAddress, QStringLiteral("192.168.2.205"));
    QCOMPARE(f.ws.UpdateOption, 0);
    QVERIFY(!QFile::exists(f.jobFile()));
    QVERIFY(fakeUpdaterRuns(f.ws.AppDir).isEmpty());
    for (const QString &host : echo.hosts)
        QVERIFY(host.startsWith(QStringLiteral("127.0.0.1")));
}

void TestBoot::updaterNotStartedIsReported()
{
    BootFixture f;
    ScriptedEcho echo = ScriptedEcho::answering();
    f.boot->setEchoClient(&echo);
    f.boot->setUpdaterPath(f.dir.filePath(QStringLiteral("no such updater")));
    f.boot->show();
    f.setAddress({"127", "0", "0", "1"});
    MessageLog log;
    f.pressUpdate();
    QCOMPARE(log.shown.size(), 1);
    QCOMPARE(log.shown.first().first, Messages::Kind::Error);
    QVERIFY(!log.shown.first().second.trimmed().isEmpty());
    QVERIFY(QFile::exists(f.jobFile()));
    QVERIFY(QApplication::overrideCursor() == nullptr);
}

// While the updater runs the whole dialog is disabled under the busy cursor;
// a click on Cancel meanwhile is dropped, not run when the wait ends.
void TestBoot::waitTakesNoInput()
{
    BootFixture f;
    installFakeUpdater(f.ws.AppDir, "sleep 0.5");
    ScriptedEcho echo = ScriptedEcho::answering();
    f.boot->setEchoClient(&echo);
    f.boot->show();
    QVERIFY(QTest::qWaitForWindowActive(f.boot.get()));
    f.setAddress({"127", "0", "0", "1"});
    MessageLog log;
    bool disabled = false;
    bool busy = false;
    QTimer::singleShot(250, [&] {
        disabled = !f.boot->isEnabled();
        busy = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        auto *cancel = f.boot->findChild<QPushButton *>(QStringLiteral("Btn_Cancel"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTest::keyClick(f.boot->windowHandle(), Qt::Key_Escape);
        f.boot->close();
    });
    QTest::mouseClick(f.boot->findChild<QPushButton *>(QStringLiteral("Btn_Update")), Qt::LeftButton);
    QVERIFY(disabled);
    QVERIFY(busy);
    QCOMPARE(fakeUpdaterRuns(f.ws.AppDir), QStringList{QStringLiteral("ran 0")});
    QVERIFY(f.boot->isVisible());
    QVERIFY(f.boot->isEnabled());
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(log.shown.isEmpty());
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
    onNextModal(
        [&](QWidget *w) {
            QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("E_IP4"))->text(), QStringLiteral("1"));
            w->findChild<QPushButton *>(QStringLiteral("Btn_Update"))->click();
            QVERIFY(w->isVisible());
            w->findChild<QPushButton *>(QStringLiteral("Btn_Cancel"))->click();
        },
        &opened);
    f.click("Btn_CreateBin");
    QCOMPARE(opened, f.window->bootDialog());
    QVERIFY2(log.shown.isEmpty(), qPrintable(log.texts().join(u'\n')));
    QCOMPARE(QFileInfo(f.ws.binDir() + QStringLiteral("/bank1.bin")).size(), 2048);
    QVERIFY(QFileInfo(f.ws.binDir() + QStringLiteral("/bank2.bin")).size() > 0);
    QCOMPARE(echo.hosts.first(), QStringLiteral("127.0.0.1"));
    QCOMPARE(fakeUpdaterRuns(f.ws.AppDir), QStringList{QStringLiteral("ran 0")});
    XmlDocument job;
    QVERIFY(job.loadFile(jobFilePath(f.ws.AppDir)).ok);
    QCOMPARE(job.root().childText(QStringLiteral("IP_Address_Dev")).value_or(QString()),
             QStringLiteral("127.0.0.1"));
    f.window->close();
    QVERIFY(f.dir.read(QStringLiteral("Kestron.xml")).contains("<ipaddress>127.0.0.1</ipaddress>"));
}

void TestBoot::compileErrorKeepsDialogClosed()
{
    MainFixture f;
    f.dir.makeConfiguration(QStringLiteral("Plant"));
    f.dir.write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), "<ParGen><unclosed></ParGen>");
    f.dir.write(QStringLiteral("Kestron.xml"),
                "<Conf_Settings><lastproj><projectname>Plant</projectname></lastproj></Conf_Settings>");
    f.start();
    MessageLog log;
    QWidget *opened = nullptr;
    onNextModal([](QWidget *) {}, &opened);
    f.click("Btn_CreateBin");
    QTest::qWait(20);
    QVERIFY(!opened);
    QCOMPARE(log.shown.size(), 1);
    QCOMPARE(log.shown.first().first, Messages::Kind::Error);
    QVERIFY(!QFile::exists(f.ws.binDir() + QStringLiteral("/bank1.bin")));
}

QTEST_MAIN(TestBoot)
#include "tst_boot.moc"
