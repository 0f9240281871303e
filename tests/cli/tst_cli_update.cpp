/*
 * Runs the update command in a temporary workspace and judges it by its exit code, its messages
 * and what it leaves on disk. Each test builds a configuration, in all but one case installs a
 * fake updater that records its runs, calls the command through runIn, and then looks for images,
 * the job file or recorded runs. The exit codes tell the stages apart: 2 for a bad command line or
 * unknown name, 1 for a failed compile, 4 for a refused address, 5 when the updater is missing,
 * fails or outlasts the wait.
 */
#include "CliFixture.h"
#include "FakeUpdater.h"

#include "core/Workspace.h"
#include "base/Xml.h"
#include "update/Update.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

class TestCliUpdate : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void compileFails();
    void addressError_data();
    void addressError();
    void updater_data();
    void updater();
    void updaterMissing();
};

namespace {

const QString kName = QStringLiteral("Plant");
// The stored address differs from each one the tests pass, so a command that saved its --address
// here would change these bytes.
const QByteArray kSettings = "<?xml version=\"1.0\"?>\n<Settings><LastIPAddress>10.9.9.9"
                             "</LastIPAddress></Settings>\n";

// Takes the path from the program's own Workspace, so the tests need not know the file's name.
// Callers use only its last part, which puts the file directly in the workspace folder.
QString settingsPath(const TempWorkspace &tmp)
{
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    return ws.settingsFile();
}

// A configuration with a variable, and a settings file the command must not touch.
void prepare(const TempWorkspace &tmp)
{
    // Only the first octet is set here; the subnet rows of addressError_data count on the server
    // being 10.168.0.10. The one variable decides the size of bank2.bin that updater() checks.
    writeConfiguration(tmp, kName,
                       {parGenXml({{"IEC61850_Server_IP1", "10"}}),
                        listXml("IEC61850_Variables", {{{"Enable", "Y"}, {"Name", "Temp"}}}),
                        {}});
    tmp.write(QFileInfo(settingsPath(tmp)).fileName(), kSettings);
}

void verifySettingsUntouched(const TempWorkspace &tmp)
{
    QCOMPARE(tmp.read(QFileInfo(settingsPath(tmp)).fileName()), kSettings);
}

// Sets how long the command waits for the updater, through the environment that the child process
// inherits. The destructor clears the variable even when a failed check leaves the test early, so
// the limit cannot reach a later test.
struct WaitLimit
{
    explicit WaitLimit(int ms) { qputenv("CONFIGURATOR_UPDATE_WAIT_MS", QByteArray::number(ms)); }
    ~WaitLimit() { qunsetenv("CONFIGURATOR_UPDATE_WAIT_MS"); }
};

// Gives one text for each child of parent. A child without the element yields "(missing)" rather
// than being left out, so the list keeps its length and a comparison fails visibly.
QStringList texts(const XmlElement &parent, const QString &child)
{
    QStringList out;
    for (const XmlElement &op : parent.children())
        out << op.childText(child).value_or(QStringLiteral("(missing)"));
    return out;
}

} // namespace

void TestCliUpdate::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("no address") << QStringList{"update", kName} << QByteArray("--address is required");
    QTest::newRow("no name") << QStringList{"update", "--address", "127.0.0.1"}
                             << QByteArray("no configuration named");
    QTest::newRow("address without value")
        << QStringList{"update", kName, "--address"} << QByteArray("Missing value after '--address'.");
    QTest::newRow("option 3") << QStringList{"update", kName, "--address", "127.0.0.1", "--option", "3"}
                              << QByteArray("--option must be 0, 1 or 2, not \"3\"");
    QTest::newRow("two names") << QStringList{"update", kName, "Other", "--address", "127.0.0.1"}
                               << QByteArray("unexpected argument \"Other\"");
    QTest::newRow("unknown configuration") << QStringList{"update", "Nope", "--address", "127.0.0.1"}
                                           << QByteArray("configuration not found: Nope");
    // The path leads back to the existing folder of Plant, so it is refused only if the argument
    // is looked up as a name and not joined into a path.
    QTest::newRow("path as name") << QStringList{"update", "../PROJECTS/" + kName, "--address", "127.0.0.1"}
                                  << QByteArray("configuration not found");
}

void TestCliUpdate::usage()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, reason);
    TempWorkspace tmp;
    prepare(tmp);
    // Without an updater in place, the empty list of runs below would prove nothing.
    installFakeUpdater(tmp.path());
    const CliResult r = runIn(tmp, args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(reason), r.err.constData());
    QVERIFY(!QFileInfo::exists(jobFilePath(tmp.path())));
    QVERIFY(fakeUpdaterRuns(tmp.path()).isEmpty());
    verifySettingsUntouched(tmp);
}

void TestCliUpdate::compileFails()
{
    TempWorkspace tmp;
    prepare(tmp);
    installFakeUpdater(tmp.path());
    // Written after prepare(), so that it replaces the valid source. The inner element is never
    // closed, so the XML is not well formed.
    tmp.write("PROJECTS/" + kName + "/ParGen.xml", "<Par_Gen><unclosed></Par_Gen>");
    const CliResult r = runIn(tmp, {"update", kName, "--address", "127.0.0.1"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.err.isEmpty());
    QVERIFY(!QFileInfo::exists(tmp.filePath("PROJECTS/" + kName + "/bin/bank1.bin")));
    QVERIFY(!QFileInfo::exists(jobFilePath(tmp.path())));
    QVERIFY(fakeUpdaterRuns(tmp.path()).isEmpty());
}

void TestCliUpdate::addressError_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("why");
    QTest::newRow("not an address") << "not-an-address" << QByteArray("\"not-an-address\" is not a numeric");
    QTest::newRow("octet too large") << "999.1.1.1" << QByteArray("\"999.1.1.1\" is not a numeric");
    // An empty value is still a value: the address check refuses it with code 4, while the missing
    // value in usage_data is a usage error with code 2.
    QTest::newRow("empty") << "" << QByteArray("\"\" is not a numeric");
    QTest::newRow("this network") << "0.0.0.0" << QByteArray("0.0.0.0/8");
    QTest::newRow("limited broadcast") << "255.255.255.255" << QByteArray("the broadcast address");
    QTest::newRow("multicast") << "224.0.0.1" << QByteArray("multicast");
    QTest::newRow("reserved") << "240.0.0.1" << QByteArray("240.0.0.0/4");
    // The configuration's server is 10.168.0.10/24.
    QTest::newRow("the subnet's network")
        << "10.168.0.0" << QByteArray("the network address of the configured subnet 10.168.0.0/24");
    QTest::newRow("the subnet's broadcast") << "10.168.0.255" << QByteArray("the broadcast address of the");
    // The control bytes must come out as visible text, a backslash and the hex code, so that an
    // argument cannot drive the terminal that shows the error.
    QTest::newRow("escape sequence") << "1.2.3.4\x1b[2J\x1b]0;owned\x07x"
                                     << QByteArray("\"1.2.3.4\\x1b[2J\\x1b]0;owned\\x07x\" is not");
    // Of the 100001 characters the message quotes the first 79, a 1 and 78 times 2, and then an
    // ellipsis.
    QTest::newRow("long") << "1" + QString(100000, '2') << "\"1" + QByteArray(78, '2') + "…\" is not";
}

// Refused before anything is compiled or sent: no traffic, no wait, no image.
void TestCliUpdate::addressError()
{
    QFETCH(QString, address);
    QFETCH(QByteArray, why);
    TempWorkspace tmp;
    prepare(tmp);
    installFakeUpdater(tmp.path());
    QElapsedTimer t;
    t.start();
    const CliResult r = runIn(tmp, {"update", kName, "--address", address});
    QCOMPARE(r.exitCode, 4);
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    // The size limit matters for the row with 100001 characters, the absence of a raw escape byte
    // for the row with the escape sequence.
    QVERIFY2(r.err.startsWith("Error!!! Check the Ip Address: ") && r.err.contains(why) && r.err.size() < 300
                 && !r.err.contains('\x1b'),
             r.err.left(400).constData());
    QVERIFY(!r.out.contains("compiled"));
    QVERIFY(!QFileInfo::exists(tmp.filePath("PROJECTS/" + kName + "/bin/bank1.bin")));
    QVERIFY(!QFileInfo::exists(jobFilePath(tmp.path())));
    QVERIFY(fakeUpdaterRuns(tmp.path()).isEmpty());
    verifySettingsUntouched(tmp);
}

void TestCliUpdate::updater_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<QStringList>("startAddresses");
    QTest::addColumn<QString>("readBack");

    // Without --option the job has all three operations; --option 1 keeps only the first and
    // --option 2 the other two.
    const QStringList all{"0x8000", "0x07000", "0x80000"};
    QTest::newRow("ends with 0") << QByteArray("exit 0") << QStringList{} << 0
                                 << QByteArray("updater ended with exit code 0") << all << "1";
    QTest::newRow("configuration only, no read-back")
        << QByteArray("exit 0") << QStringList{"--option", "2", "--no-read-back"} << 0
        << QByteArray("updater ended with exit code 0") << QStringList{"0x07000", "0x80000"} << "0";
    // The updater's own code 3 appears in the text only; the command itself ends with 5.
    QTest::newRow("ends with 3") << QByteArray("exit 3") << QStringList{"--option", "1"} << 5
                                 << QByteArray("updater ended with exit code 3") << QStringList{"0x8000"}
                                 << "1";
    // Sleeping 3 seconds outlasts the limit of 1500 ms that updater() sets, so the command stops
    // waiting.
    QTest::newRow("still running") << QByteArray("sleep 3") << QStringList{} << 5
                                   << QByteArray("updater still running after 1500 ms; left running") << all
                                   << "1";
}

// Only loopback is ever asked; where no ICMP socket may be opened the test cannot run.
void TestCliUpdate::updater()
{
    if (const Result<> echo = systemEchoAvailable(); !echo.ok)
        QSKIP(qPrintable("no ICMP echo on this system: " + echo.error));
    QFETCH(QByteArray, body);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, ending);
    QFETCH(QStringList, startAddresses);
    QFETCH(QString, readBack);

    TempWorkspace tmp;
    prepare(tmp);
    installFakeUpdater(tmp.path(), body);
    // A named object, so that it lives until the command has ended; a temporary would clear the
    // variable before runIn.
    const WaitLimit limit(1500);
    const CliResult r = runIn(tmp, QStringList{"update", kName, "--address", "127.0.0.1"} + options);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.out.contains(ending), r.out.constData());
    for (const char *step : {"compiled: bank1.bin 2048 bytes", "testing whether 127.0.0.1 answers",
                             "device answered", "job file written: ", "updater started: "})
        QVERIFY2(r.out.contains(step), step);
    // One entry in each row: the updater is not started again after it fails or runs too long.
    QCOMPARE(fakeUpdaterRuns(tmp.path()), QStringList{"ran 0"});
    QCOMPARE(tmp.read("PROJECTS/" + kName + "/bin/bank1.bin").size(), 2048);
    // 1024 bytes of lead-in, 54 of header, 32 for the variable, one zero byte and 5 for "Temp"
    // with its ending zero make 1116.
    QCOMPARE(tmp.read("PROJECTS/" + kName + "/bin/bank2.bin").size(), 1116);

    XmlDocument job;
    QVERIFY(job.loadFile(jobFilePath(tmp.path())).ok);
    QCOMPARE(job.root().childText("IP_Address_Dev").value_or(QString()), QString("127.0.0.1"));
    const XmlElement operations = job.root().child("Operations");
    QCOMPARE(texts(operations, "Ope_Start_Address"), startAddresses);
    // This loop would pass on an empty list, but the comparison of the start addresses has already
    // shown that there are operations.
    for (const QString &value : texts(operations, "Ope_Read_Back"))
        QCOMPARE(value, readBack);
    verifySettingsUntouched(tmp);
}

// No fake updater is installed here. The job file is written before the start is tried, so it
// exists although the command ends with 5.
void TestCliUpdate::updaterMissing()
{
    if (const Result<> echo = systemEchoAvailable(); !echo.ok)
        QSKIP(qPrintable("no ICMP echo on this system: " + echo.error));
    TempWorkspace tmp;
    prepare(tmp);
    const CliResult r = runIn(tmp, {"update", kName, "--address", "127.0.0.1"});
    QCOMPARE(r.exitCode, 5);
    QVERIFY2(r.err.contains("updater not started: "), r.err.constData());
    QVERIFY(QFileInfo::exists(jobFilePath(tmp.path())));
    verifySettingsUntouched(tmp);
}

// Runs with a QCoreApplication, so the tests need no display. The moc file has to be included
// below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestCliUpdate)
#include "tst_cli_update.moc"
