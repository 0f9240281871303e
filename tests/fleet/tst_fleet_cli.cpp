/*
 * Runs the `update-fleet` command in a temporary workspace and judges it by exit code, output,
 * report file and the record the fake updater leaves. A test lays out the workspace, writes
 * fleet.csv into it and then starts the tool, since the tool reads both. The exit codes expected
 * here are 2 for a usage or input error, 1 when a device is refused, fails or is not reached or
 * the report cannot be written, and 0 otherwise. An empty list of fake updater runs stands as
 * proof that no device was touched.
 */
#include "FleetFixture.h"

#include "PlatformFiles.h"
#include "fleet/FleetReport.h"
#include "history/History.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#if defined(Q_OS_UNIX)
#include <sys/resource.h>
#include <unistd.h>
#endif

class TestFleetCli : public QObject
{
    Q_OBJECT

private slots:
    void usage_data();
    void usage();
    void dryRun();
    void refusedTouchesNothing();
    void reportRefusedBeforeTheFirstDevice();
    void reportPastAFileSizeLimit();
    void runAndRetry();
    void interrupt();
};

namespace {

const QByteArray kFleet = "Configuration,Address,Option,ReadBack\n"
                          "Plant,127.0.0.1,2,N\n"
                          "Plant,127.0.0.2,2,Y\n";

void requireEcho()
{
    if (const Result<> echo = systemEchoAvailable(); !echo.ok)
        QSKIP(qPrintable("no ICMP echo here: " + echo.error));
}

QStringList outcomes(const QByteArray &csv)
{
    QStringList out;
    const QList<QByteArray> lines = csv.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (!lines[i].trimmed().isEmpty())
            out << QString::fromUtf8(lines[i].trimmed()).section(u',', 0, 0) + ' '
                       + QString::fromUtf8(lines[i].trimmed()).section(u',', -1);
    return out;
}

} // namespace

// Each row gives the arguments after `update-fleet`, the content of fleet.csv and a piece of text
// that standard error must contain. File names are bare here; usage() turns them into workspace
// paths.
void TestFleetCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("fleet");
    QTest::addColumn<QByteArray>("reason");
    QTest::newRow("no file") << QStringList{} << kFleet << QByteArray("one fleet FILE expected");
    QTest::newRow("two files") << QStringList{"fleet.csv", "other.csv"} << kFleet
                               << QByteArray("one fleet FILE expected");
    QTest::newRow("unknown option") << QStringList{"fleet.csv", "--parallel", "4"} << kFleet
                                    << QByteArray("Unknown option 'parallel'");
    QTest::newRow("report without name")
        << QStringList{"fleet.csv", "--report"} << kFleet << QByteArray("Missing value after '--report'");
    QTest::newRow("report over the fleet file") << QStringList{"fleet.csv", "--report", "fleet.csv"} << kFleet
                                                << QByteArray("--report would replace the fleet file");
    QTest::newRow("missing file") << QStringList{"nowhere.csv"} << kFleet << QByteArray("nowhere.csv");
    QTest::newRow("bad row") << QStringList{"fleet.csv"}
                             << QByteArray("Configuration,Address\nPlant,127.0.0.1\nPlant,localhost\n")
                             << QByteArray("fleet.csv: line 3: \"localhost\" is not a numeric IPv4 address");
    // The name holds a real ESC byte, while the expected text holds the four printable characters
    // \x1b: the message must show the byte, not send it to the terminal.
    QTest::newRow("a named file's escape sequence")
        << QStringList{"no\x1b[2Jwhere.csv"} << kFleet << QByteArray("no\\x1b[2Jwhere.csv: ");
    QTest::newRow("a cell's escape sequence")
        << QStringList{"fleet.csv"} << QByteArray("Configuration,Address\nPlant,1.2.3.4\x1b[2J\n")
        << QByteArray("fleet.csv: line 2: \"1.2.3.4\\x1b[2J\" is not a numeric IPv4 address");
    // The fleet file is itself readable CSV, so reading it as a report gets as far as the header
    // and stops there for want of the outcome column.
    QTest::newRow("retry from a bad report") << QStringList{"fleet.csv", "--retry-failed", "fleet.csv"}
                                             << kFleet << QByteArray("line 1: no column \"Outcome\"");
}

void TestFleetCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, fleet);
    QFETCH(QByteArray, reason);
    TempWorkspace tmp;
    writeFleetWorkspace(tmp);
    tmp.write("fleet.csv", fleet);
    // Only arguments ending in .csv become full paths; options and values such as "4" pass
    // unchanged. The expected reasons still match, as the bare name remains the tail of the path.
    for (QString &a : args)
        if (a.endsWith(".csv"))
            a = tmp.filePath(a);
    const CliResult r = runIn(tmp, QStringList{"update-fleet"} + args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(reason) && !r.err.contains('\x1b'), r.err.constData());
    QVERIFY(fakeUpdaterRuns(tmp.path()).isEmpty());
    // This matters most for the row that names the fleet file as the report: the refusal has to
    // come before the file is opened for writing.
    QCOMPARE(tmp.read("fleet.csv"), fleet);
}

void TestFleetCli::dryRun()
{
    TempWorkspace tmp;
    writeFleetWorkspace(tmp);
    tmp.write("fleet.csv", kFleet);
    CliResult r = runIn(tmp, {"update-fleet", tmp.filePath("fleet.csv"), "--dry-run"});
    QCOMPARE(r.exitCode, 0);
    // The leading number is the line in the fleet file, not a running count, so the first device
    // shows 2.
    QVERIFY2(r.out.contains("   2  127.0.0.1        Plant          2       ready\n"), r.out.constData());
    QVERIFY(r.out.contains("   3  127.0.0.2        Plant          2       flagged\n"
                           "      note: P0204  after the update the device answers at 127.0.0.1\n"));
    // With --strict the added row is expected as refused and the exit code becomes 1, where the
    // plain dry run with a flagged row still ended with 0.
    tmp.write("fleet.csv", kFleet + "Warn,127.0.0.3,2,Y\n");
    r = runIn(tmp, {"update-fleet", tmp.filePath("fleet.csv"), "--dry-run", "--strict"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.contains("Warn           2       refused\n"));
    QVERIFY(fakeUpdaterRuns(tmp.path()).isEmpty());
    // A dry run must not leave a compiled image in the configuration's folder either.
    QVERIFY(!QFileInfo::exists(tmp.filePath("PROJECTS/Plant/bin/bank1.bin")));
    // History is optional in a build, so its output is compared only where it exists. An empty
    // list shows that a dry run is not recorded as a deployment.
    if (HistoryRepository::inThisBuild())
        QCOMPARE(runIn(tmp, {"history", "--deployments"}).out,
                 QByteArray("Deployments, newest first:\nnone\n"));
}

// One refused row stops the fleet before the first device.
void TestFleetCli::refusedTouchesNothing()
{
    TempWorkspace tmp;
    writeFleetWorkspace(tmp);
    // The refused row comes last on purpose: a tool that checked and updated row by row would
    // already have run the two good devices before meeting it.
    tmp.write("fleet.csv", kFleet + "Broken,127.0.0.3,2,Y\n");
    const CliResult r =
        runIn(tmp, {"update-fleet", tmp.filePath("fleet.csv"), "--report", tmp.filePath("r.csv")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains("no device was touched"));
    // The report is written even though nothing ran, and it tells the refused row from those that
    // were merely held back.
    QCOMPARE(outcomes(tmp.read("r.csv")),
             (QStringList{"127.0.0.1 not run", "127.0.0.2 not run", "127.0.0.3 refused"}));
    QVERIFY(fakeUpdaterRuns(tmp.path()).isEmpty());
}

// A report that could not be written at the end is refused before any device.
void TestFleetCli::reportRefusedBeforeTheFirstDevice()
{
    TempWorkspace tmp;
    writeFleetWorkspace(tmp);
    tmp.write("fleet.csv", kFleet);
    // Known content behind the link: a write that followed the link would change it, which the
    // last check of this test would show.
    tmp.write("elsewhere.csv", "someone else's");
    QString why;
    if (!makeSymbolicLink(tmp.filePath("elsewhere.csv"), tmp.filePath("r.csv"), &why))
        QSKIP(qPrintable(why));
    const CliResult r =
        runIn(tmp, {"update-fleet", tmp.filePath("fleet.csv"), "--report", tmp.filePath("r.csv")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("r.csv: is a symbolic link") && r.err.contains("no device was touched"),
             r.err.constData());
    // The summary line belongs to a finished run, so its absence shows that none was started.
    QVERIFY2(!r.out.contains("devices ok"), r.out.constData());
    QVERIFY(fakeUpdaterRuns(tmp.path()).isEmpty());
    QCOMPARE(tmp.read("elsewhere.csv"), QByteArray("someone else's"));
}

// Under a file size limit smaller than the report, the tool says so and fails
// rather than ending without a word.
void TestFleetCli::reportPastAFileSizeLimit()
{
#if !defined(Q_OS_UNIX)
    QSKIP("POSIX resource limits");
#else
    TempWorkspace tmp;
    writeFleetWorkspace(tmp);
    // The refused row ends the command before any device, so the report gets written without echo
    // or updater playing a part.
    tmp.write("fleet.csv", kFleet + "Broken,127.0.0.3,2,Y\n");
    QProcess p;
    // The modifier runs in the child between fork and exec, so the limit binds the tool and not
    // the test. At 32 bytes the header and three rows cannot fit. Exceeding the limit raises
    // SIGXFSZ, which ends a process by default; only with that signal ignored or handled does the
    // write fail with "File too large".
    p.setChildProcessModifier([] {
        const rlimit limit{32, 32};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    p.start(QStringLiteral(CONFIGURATOR_EXE), {"--workspace", tmp.path(), "update-fleet",
                                               tmp.filePath("fleet.csv"), "--report", tmp.filePath("r.csv")});
    QVERIFY(p.waitForFinished(20000));
    // A death by signal would show as CrashExit, so this line tells a reported failure from a
    // silent end.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QByteArray err = p.readAllStandardError();
    QVERIFY2(err.contains("report not written: ") && err.contains("r.csv: File too large"), err.constData());
    // A report cut off at the limit must not stay behind under the requested name.
    QVERIFY(!QFileInfo::exists(tmp.filePath("r.csv")));
#endif
}

void TestFleetCli::runAndRetry()
{
    requireEcho();
    TempWorkspace tmp;
    // The second device's updater fails the first time only.
    writeFleetWorkspace(tmp, failingFor("127.0.0.2", 3, true));
    tmp.write("fleet.csv", kFleet);
    // The report is named .json here and .csv in the second round, so --retry-failed gets to read
    // one of each.
    CliResult r = runIn(tmp, {"update-fleet", tmp.filePath("fleet.csv"), "--report", tmp.filePath("r.json")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains("127.0.0.1  Plant  ok  "), r.out.constData());
    QVERIFY(r.out.contains("127.0.0.2  Plant  updater failed  "));
    QVERIFY(r.out.contains("(the updater ended with exit code 3)"));
    QVERIFY(r.out.contains("1 of 2 devices ok\n"));
    const Result<QList<RetryKey>> failed = failedInReport(tmp.read("r.json"));
    QVERIFY(failed.ok);
    // Only the failed device is picked, keyed by address, configuration and option.
    QCOMPARE(failed.value, (QList<RetryKey>{{"127.0.0.2", "Plant", 2}}));
    // One record per device, newest first.
    if (HistoryRepository::inThisBuild()) {
        const QByteArray deployments = runIn(tmp, {"history", "--deployments"}).out;
        QVERIFY2(deployments.contains("  Plant to 127.0.0.2 by ")
                     && deployments.contains("  Plant to 127.0.0.1 by ")
                     && deployments.indexOf("127.0.0.2") < deployments.indexOf("127.0.0.1")
                     && deployments.contains(": failed (the updater ended with 3)")
                     && deployments.count(": ok") == 1,
                 deployments.constData());
    }

    r = runIn(tmp, {"update-fleet", tmp.filePath("fleet.csv"), "--retry-failed", tmp.filePath("r.json"),
                    "--report", tmp.filePath("again.csv")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(outcomes(tmp.read("again.csv")), QStringList{"127.0.0.2 ok"});
    // The record adds up over both commands: two runs from the first and one from the retry. Had
    // the retry repeated the good device as well, it would be 4.
    QCOMPARE(fakeUpdaterRuns(tmp.path()).size(), 3);

    // This report holds only a device that went well; having nothing to do counts as success, not
    // as an error.
    r = runIn(tmp, {"update-fleet", tmp.filePath("fleet.csv"), "--retry-failed", tmp.filePath("again.csv")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("nothing to retry"));
}

// Ctrl+C during a device: that device ends (its updater too), the rest are not reached.
void TestFleetCli::interrupt()
{
#if !defined(Q_OS_UNIX)
    QSKIP("POSIX signals");
#else
    requireEcho();
    TempWorkspace tmp;
    // The sleep leaves time for the signal to arrive while the updater is running. "$0" is the
    // script's own path, so the .done file beside it appears only if the script got to its end.
    writeFleetWorkspace(tmp, "sleep 1; touch \"$0.done\"");
    tmp.write("fleet.csv", kFleet);
    // The later kill() takes a negative process id, which addresses a whole group. That works only
    // because setpgid(0, 0) makes the child leader of a group numbered like itself; in the test's
    // own group it could not be signalled apart from the test.
    QProcess p;
    // A group of its own, as a terminal gives the program it runs.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start(QStringLiteral(CONFIGURATOR_EXE), {"--workspace", tmp.path(), "update-fleet",
                                               tmp.filePath("fleet.csv"), "--report", tmp.filePath("r.csv")});
    QVERIFY(p.waitForStarted());
    // Waits until the first updater has recorded its start, so that the signal lands during a
    // device and not before the run.
    QTRY_VERIFY_WITH_TIMEOUT(fakeUpdaterRuns(tmp.path()).size() == 1, 20000);
    // The terminal sends it to the whole group: the tool and its updater.
    ::kill(-pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QFileInfo::exists(updaterProgramPath(tmp.path()) + ".done"));
    // The device in progress is finished and keeps its true outcome; the interrupt only keeps the
    // next one from starting.
    QCOMPARE(outcomes(tmp.read("r.csv")), (QStringList{"127.0.0.1 ok", "127.0.0.2 not run"}));
    QVERIFY(p.readAllStandardOutput().contains("not reached: 127.0.0.2\n"));
#endif
}

QTEST_GUILESS_MAIN(TestFleetCli)
#include "tst_fleet_cli.moc"
