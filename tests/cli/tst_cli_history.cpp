/*
 * Tests the change history that the command tool keeps in HISTORY.git beside PROJECTS. Commands
 * change configurations, and the result is then read as JSON from the history command and, where
 * git is installed, by git itself. Configurations made by prepare are put on disk without the
 * tool, so the first change to one is preceded by a commit of the files as found, and the expected
 * counts include it. The update test also checks the record that each deployment leaves.
 */
#include "CliFixture.h"
#include "FakeUpdater.h"

#include "history/History.h"
#include "update/Update.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

// The history as the command tool keeps it, read by the tool and by git itself.
class TestCliHistory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void changesCommit();
    void revisions();
    void historyOff_data();
    void historyOff();
    void deployments_data();
    void deployments();
    void concurrentSavesBothLand();
};

namespace {

const QString kName = QStringLiteral("Plant");
// The byte-order mark has a literal of its own, or the E that follows would be taken as another
// hex digit of the escape.
const QByteArray kCsvHeader = "\xef\xbb\xbf"
                              "Enable,Name,Type,Length,Read Only,Position,Start Bit,Conversion,Molt. Factor,"
                              "Swap,Swap Word,Mnemonic\n";

// Builds one row per name at positions 4, 8, 12 and so on, as far apart as the length of 4. The
// names go in unquoted, so they must hold no comma, quote or line break.
QByteArray csvOf(const QStringList &names)
{
    QByteArray csv = kCsvHeader;
    int position = 1;
    for (const QString &name : names)
        csv += "Y," + name.toUtf8() + ",Int,4,N," + QByteArray::number(position++ * 4) + ",,None,None,N,N,\n";
    return csv;
}

// Writes the files directly, so the history knows nothing of them until a command runs. The single
// variable Temp is the starting point that the imports below add to.
void prepare(const TempWorkspace &tmp, const QString &name = kName)
{
    writeConfiguration(tmp, name,
                       {parGenXml({{"IEC61850_Server_IP1", "10"}}),
                        listXml("IEC61850_Variables", {{{"Enable", "Y"}, {"Name", "Temp"}}}),
                        {}});
}

// git itself, on the repository the tool keeps.
QString git(const TempWorkspace &tmp, const QStringList &args)
{
    QProcess p;
    p.start("git", QStringList{"--git-dir=" + tmp.filePath("HISTORY.git")} + args);
    // A failure is returned as text, which then shows up in the caller's comparison. Good output
    // is trimmed, so a file compared with it must be trimmed too.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return "git failed: " + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A failed command is only warned about here. Output that is no JSON gives an empty object, and
// the caller's checks on sizes and fields then fail.
QJsonObject historyJson(const TempWorkspace &tmp, const QStringList &args)
{
    const CliResult r = runIn(tmp, QStringList{"history"} + args + QStringList{"--format", "json"});
    if (r.exitCode != 0)
        qWarning("%s", r.err.constData());
    return QJsonDocument::fromJson(r.out).object();
}

QString sha256Of(const TempWorkspace &tmp, const QString &relative)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(tmp.read(relative), QCryptographicHash::Sha256).toHex());
}

} // namespace

// Each command that changes files makes one commit, its message the differences, with the
// reason given; git reads what the tool wrote.
void TestCliHistory::changesCommit()
{
    if (!gitOnPath())
        QSKIP("no git to read the repository with");
    TempWorkspace tmp;
    tmp.write("v.csv", csvOf({"Temp", "Volt"}));
    QCOMPARE(runIn(tmp, {"create", kName, "--reason", "new substation"}).exitCode, 0);
    QCOMPARE(runIn(tmp, {"import-variables", kName, tmp.filePath("v.csv"), "--reason", "add volts"}).exitCode,
             0);
    QCOMPARE(runIn(tmp, {"import-variables", kName, tmp.filePath("v.csv")}).exitCode, 0); // no change
    QCOMPARE(runIn(tmp, {"duplicate", kName, "Copy"}).exitCode, 0);
    // The author depends on who runs the test, so the name is taken from the newest commit and
    // then required in the other two; arg fills in every %1 at once. The log is newest first, and
    // the import counts 2 differences because Temp and Volt are both new.
    const QString user = git(tmp, {"log", "-1", "--format=%an"});
    QCOMPARE(git(tmp, {"log", "--format=%an|%s"}), QString("%1|copied from Plant\n"
                                                           "%1|2 differences\n"
                                                           "%1|created")
                                                       .arg(user));
    QCOMPARE(git(tmp, {"show", "HEAD:Copy/IEC61850_Variables.xml"}).toUtf8(),
             tmp.read("PROJECTS/Copy/IEC61850_Variables.xml").trimmed());

    const QJsonArray commits = historyJson(tmp, {kName}).value("commits").toArray();
    // The history of one configuration leaves out the commit that made Copy, so two of the three
    // remain.
    QCOMPARE(commits.size(), 2);
    QCOMPARE(commits.at(0)["reason"].toString(), QString("add volts"));
    QVERIFY(commits.at(0)["message"].toString().contains("IEC61850_Variables.xml: Volt: added as row 2"));
    QCOMPARE(commits.at(1)["reason"].toString(), QString("new substation"));
    QCOMPARE(commits.at(0)["rev"].toString().size(), 12);
    QVERIFY(QDateTime::fromString(commits.at(0)["time"].toString(), Qt::ISODate).isValid());

    // ~1 is the state one commit back, right after create, when there was no variable list, so
    // restoring it removes the file. The restore is recorded as the newest commit itself.
    const CliResult restored = runIn(tmp, {"restore", kName, "~1", "--reason", "undo"});
    QCOMPARE(restored.exitCode, 0);
    QVERIFY(!QFileInfo::exists(tmp.filePath("PROJECTS/" + kName + "/IEC61850_Variables.xml")));
    QCOMPARE(historyJson(tmp, {kName}).value("commits").toArray().at(0)["reason"].toString(),
             QString("undo"));
    // Owner-only, as the files it holds.
    QCOMPARE(QFileInfo(tmp.filePath("HISTORY.git")).permissions() & 0x0077, QFile::Permissions());
    // Never a configuration.
    QCOMPARE(runIn(tmp, {"list"}).out, QByteArray("Copy\nPlant\n"));
}

// NAME@REV reads a revision wherever a configuration is read.
void TestCliHistory::revisions()
{
    TempWorkspace tmp;
    prepare(tmp);
    tmp.write("v.csv", csvOf({"Temp", "Volt"}));
    QCOMPARE(runIn(tmp, {"import-variables", kName, tmp.filePath("v.csv")}).exitCode, 0);
    // The newest commit comes first, so index 1 holds the files as prepare left them, committed
    // before the import was.
    const QString asFound = historyJson(tmp, {kName}).value("commits").toArray().at(1)["rev"].toString();

    CliResult r = runIn(tmp, {"show", kName + "@~1"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("Name=Temp") && !r.out.contains("Name=Volt"));
    r = runIn(tmp, {"diff", kName + "@" + asFound, kName});
    // diff answers 1 when it finds differences, so this is no failure. The next call compares a
    // revision with itself and prints nothing.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains("Volt: added as row 2"), r.out.constData());
    QCOMPARE(runIn(tmp, {"diff", kName + "@~0", kName + "@~0"}).out, QByteArray());
    r = runIn(tmp, {"show", kName + "@~5"});
    // There are two commits, so ~5 goes back past the first. An unknown revision gives exit code
    // 2, whether it is a distance or an id as in the last check.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("has no revision ~5"), r.err.constData());
    QCOMPARE(runIn(tmp, {"restore", kName, "0123456789ab"}).exitCode, 2);
}

void TestCliHistory::historyOff_data()
{
    QTest::addColumn<QByteArray>("damage");
    QTest::newRow("a file in its place") << QByteArray("HISTORY.git");
    QTest::newRow("branch garbled") << QByteArray("HISTORY.git/refs/heads/configurations");
}

// A damaged repository stops neither editing nor compiling; the history says it is off.
void TestCliHistory::historyOff()
{
    QFETCH(QByteArray, damage);
    TempWorkspace tmp;
    prepare(tmp);
    // This creates the repository, so that there is one to damage.
    QCOMPARE(runIn(tmp, {"create", "Other"}).exitCode, 0);
    // A file cannot be written where a folder stands, so the folder goes first. The other row
    // leaves the repository in place and overwrites one file inside it.
    if (damage == "HISTORY.git")
        QDir(tmp.filePath("HISTORY.git")).removeRecursively();
    tmp.write(QString::fromLatin1(damage), "garbage\n");
    tmp.write("v.csv", csvOf({"Temp", "Volt"}));

    CliResult r = runIn(tmp, {"import-variables", kName, tmp.filePath("v.csv")});
    QCOMPARE(r.exitCode, 0);
    // The change is saved and the exit code is 0; that it was not recorded is told on the error
    // stream alone.
    QVERIFY2(r.err.contains("History is off: "), r.err.constData());
    QVERIFY(tmp.read("PROJECTS/" + kName + "/IEC61850_Variables.xml").contains("Volt"));
    QCOMPARE(runIn(tmp, {"compile", kName}).exitCode, 0);
    // Reading the history is another matter: there is nothing to answer with, so both forms end
    // with exit code 2.
    for (const QStringList &args : {QStringList{"history", kName}, QStringList{"history", "--deployments"}}) {
        r = runIn(tmp, args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("History is off: "), r.err.constData());
    }
}

void TestCliHistory::deployments_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("ok") << QByteArray("exit 0") << "ok" << 0;
    QTest::newRow("updater failed") << QByteArray("exit 3") << "failed" << 3;
}

// Only loopback is ever asked.
void TestCliHistory::deployments()
{
    if (const Result<> echo = systemEchoAvailable(); !echo.ok)
        QSKIP(qPrintable("no ICMP echo on this system: " + echo.error));
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    QFETCH(int, exitCode);
    TempWorkspace tmp;
    prepare(tmp);
    installFakeUpdater(tmp.path(), body);
    // The exit code is not looked at, since one row makes the updater fail. What counts is that
    // both outcomes leave a record.
    runIn(tmp, {"update", kName, "--address", "127.0.0.1", "--option", "2"});

    const QJsonObject all = historyJson(tmp, {"--deployments"});
    QCOMPARE(all.keys(), QStringList{"deployments"});
    const QJsonArray list = all.value("deployments").toArray();
    QCOMPARE(list.size(), 1);
    const QJsonObject d = list.at(0).toObject();
    // keys() returns the names sorted, so the expected list has to be alphabetical. The
    // parentheses keep the macro from splitting it at its commas.
    QCOMPARE(d.keys(), (QStringList{"address", "bank1_sha256", "bank2_sha256", "commit", "configuration",
                                    "detail", "exit_code", "option", "outcome", "time", "user"}));
    QCOMPARE(d["configuration"].toString(), kName);
    QCOMPARE(d["address"].toString(), QString("127.0.0.1"));
    QCOMPARE(d["option"].toInt(), 2);
    QCOMPARE(d["outcome"].toString(), outcome);
    // The default of -1 keeps a missing field from passing as exit code 0.
    QCOMPARE(d["exit_code"].toInt(-1), exitCode);
    QCOMPARE(d["detail"].isNull(), outcome == "ok");
    // The test runs no compile of its own, so the banks come from the update. The record must hold
    // the digests of just these files.
    QCOMPARE(d["bank1_sha256"].toString(), sha256Of(tmp, "PROJECTS/" + kName + "/bin/bank1.bin"));
    QCOMPARE(d["bank2_sha256"].toString(), sha256Of(tmp, "PROJECTS/" + kName + "/bin/bank2.bin"));
    QVERIFY(d["time"].toString().endsWith('Z'));
    // The files as they were sent are a commit of their own, which the record names.
    const QJsonObject mine = historyJson(tmp, {kName});
    QCOMPARE(d["commit"].toString(), mine.value("commits").toArray().at(0)["rev"].toString());
    QCOMPARE(mine.value("deployments").toArray().size(), 1);
    QCOMPARE(
        historyJson(tmp, {"--deployments", "--address", "127.0.0.2"}).value("deployments").toArray().size(),
        0);
}

// Two processes changing two configurations at once: every change lands.
void TestCliHistory::concurrentSavesBothLand()
{
    TempWorkspace tmp;
    prepare(tmp, "A");
    prepare(tmp, "B");
    QCOMPARE(runIn(tmp, {"compile", "A"}).exitCode,
             0); // the workspace, not the history, made before the race
    constexpr int kRounds = 6;
    // Each round starts both imports at once, without a shell, so that Windows runs it too.
    for (int i = 0; i < kRounds; ++i) {
        QProcess a, b;
        // Both processes are started in this loop and waited for in the next. Waiting here would
        // run them one after the other.
        for (auto [p, name] : {std::pair{&a, "A"}, std::pair{&b, "B"}}) {
            const QString csv = QString("%1%2.csv").arg(name).arg(i);
            // The second name changes with the round (V0, V1 and so on), so each import is a real
            // change. An unchanged list makes no commit, and the count at the end would fall
            // short.
            tmp.write(csv, csvOf({"Temp", QString("V%1").arg(i)}));
            p->start(CONFIGURATOR_CLI_EXE,
                     {"--workspace", tmp.path(), "import-variables", name, tmp.filePath(csv)});
        }
        for (QProcess *p : {&a, &b}) {
            QVERIFY(p->waitForFinished(120000));
            const QByteArray err = p->readAllStandardError();
            // Exit code 0 is not enough, because a history that is off is reported on the error
            // stream while the import still succeeds.
            QVERIFY2(p->exitCode() == 0 && err.isEmpty(), err.constData());
        }
    }
    for (const char *name : {"A", "B"})
        // Each import, and the files as found before the first.
        QCOMPARE(historyJson(tmp, {name}).value("commits").toArray().size(), kRounds + 1);
    // git fsck prints nothing for a sound repository. With --no-dangling, objects that no commit
    // refers to are left out of the report and do not fail the check.
    if (gitOnPath())
        QCOMPARE(git(tmp, {"fsck", "--no-progress", "--no-dangling"}), QString());
}

// Qt Test runs initTestCase before the other slots, wherever it stands in the file, and a skip
// here skips them all.
void TestCliHistory::initTestCase()
{
    if (!HistoryRepository::inThisBuild())
        QSKIP("this build keeps no history");
}

QTEST_GUILESS_MAIN(TestCliHistory)
#include "tst_cli_history.moc"
