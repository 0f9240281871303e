/*
 * Checks the launch of the updater and the whole update sequence, with a fake updater and a
 * ScriptedEcho in place of the real device. The first tests call Start_Program directly and look
 * at how a run ends, fails to start or outlasts the wait limit. The sequence tests use a Fixture
 * and follow runUpdateSequence through the address check, the echo test, the writing of the job
 * and the launch. They check where it stops, what it reports and what it has changed by then.
 */
#include "FakeUpdater.h"
#include "ScriptedEcho.h"
#include "TestSupport.h"
#include "core/ParGen.h"
#include "core/Workspace.h"
#include "update/Update.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

class TestUpdateLaunch : public QObject
{
    Q_OBJECT

private slots:
    void updaterThatEndsAtOnce();
    void exitCodeIsKept();
    void programNotStarted_data();
    void programNotStarted();
    void limitLeavesUpdaterRunning();

    void sequenceStarted();
    void sequenceFailedTest_data();
    void sequenceFailedTest();
    void sequenceRefusesAddress_data();
    void sequenceRefusesAddress();
    void sequenceJobNotWritten();
    void sequenceUpdaterMissing();
    void systemWideUpdaterAndFirmware_data();
    void systemWideUpdaterAndFirmware();
};

void TestUpdateLaunch::updaterThatEndsAtOnce()
{
    TempWorkspace tmp;
    const QString program = installFakeUpdater(tmp.path());
    UpdateEnvironment env;
    // The limit is far above the 1500 ms allowed below, so a wait that lasted to the limit would
    // fail the test.
    env.waitLimitMs = 20000;
    QElapsedTimer t;
    t.start();
    const ProgramRun run = Start_Program(program, QString(), 0, env);
    const qint64 ms = t.elapsed();
    QVERIFY2(run.started, qPrintable(run.error));
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(ms < 1500, qPrintable(QString::number(ms)));
    QCOMPARE(fakeUpdaterRuns(tmp.path()), QStringList{"ran 0"});
}

void TestUpdateLaunch::exitCodeIsKept()
{
    TempWorkspace tmp;
    const ProgramRun run =
        Start_Program(installFakeUpdater(tmp.path(), "exit 3"), QString(), 0, UpdateEnvironment());
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 3);
}

void TestUpdateLaunch::programNotStarted_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing") << false;
    QTest::newRow("not executable") << true;
}

void TestUpdateLaunch::programNotStarted()
{
    QFETCH(bool, exists);
    TempWorkspace tmp;
    const QString program = updaterProgramPath(tmp.path());
    if (exists)
        // Neither a script nor a program: Wine would run a script's first line.
        tmp.write(QFileInfo(program).fileName(), "not a program\n");
    const ProgramRun run = Start_Program(program, QString(), 0, UpdateEnvironment());
    QVERIFY(!run.started);
    QVERIFY(!run.finished);
    // The error starts with the program's path in native form and must add a reason after the
    // colon, hence the check of the size.
    const QString shown = QDir::toNativeSeparators(program) + ": ";
    QVERIFY2(run.error.startsWith(shown) && run.error.size() > shown.size(), qPrintable(run.error));
}

void TestUpdateLaunch::limitLeavesUpdaterRunning()
{
    TempWorkspace tmp;
    const QString done = tmp.filePath("done");
    // The file appears only if the script lives through its sleep of one second, well past the
    // limit of 200 ms.
    const QString program = installFakeUpdater(tmp.path(), "sleep 1; touch '" + done.toUtf8() + "'");
    int waits = 0;
    UpdateEnvironment env;
    env.waitLimitMs = 200;
    env.whileWaiting = [&waits] { ++waits; };
    QElapsedTimer t;
    t.start();
    const ProgramRun run = Start_Program(program, QString(), 0, env);
    const qint64 ms = t.elapsed();
    QVERIFY(run.started);
    QVERIFY(!run.finished);
    // At least the limit must pass, and 900 ms is less than the script's second, so a return
    // within these bounds does not come from the script's end.
    QVERIFY2(ms >= 200 && ms < 900, qPrintable(QString::number(ms)));
    // Five calls in 200 ms mean one about every 40 ms, so the callback has to run all through the
    // wait and not just once.
    QVERIFY2(waits >= 5, qPrintable(QString::number(waits)));
    QVERIFY(!QFile::exists(done));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), 5000); // not killed
}

namespace {

// The starting point of the sequence tests: an open configuration and an echo that answers, but no
// updater, which a test installs itself. env points at echo and its callback holds this, so a
// Fixture must not be copied or moved.
struct Fixture
{
    TempWorkspace tmp;
    Workspace ws;
    ScriptedEcho echo = ScriptedEcho::answering();
    UpdateEnvironment env;
    QList<int> steps; // as each began
    Fixture()
    {
        env.echo = &echo;
        env.stepStarting = [this](UpdateStep step) { steps << int(step); };
        Init_Workspace(ws, tmp.path());
        ws.ProjectDir = tmp.makeConfiguration(QStringLiteral("A"));
        // Option 0 and read-back on are the values untouched() looks for. A test has to pass
        // something else to the sequence for a change to show.
        ws.UpdateOption = 0;
        ws.ReadBack = true;
    }
    bool untouched() const
    {
        return ws.Settings.LastIPAddress == AppSettings().LastIPAddress && ws.UpdateOption == 0 && ws.ReadBack
               && !QFile::exists(jobFilePath(ws.AppDir)) && fakeUpdaterRuns(ws.AppDir).isEmpty();
    }
};

} // namespace

void TestUpdateLaunch::sequenceStarted()
{
    Fixture f;
    // Exit code 4 does not make the update a failure: the outcome is Started and the code is
    // reported beside it.
    installFakeUpdater(f.ws.AppDir, "exit 4");
    // The leading blank has to come through unchanged to the echo, the settings and the job file.
    const QString address = QStringLiteral(" 127.0.0.1");
    const UpdateResult r = runUpdateSequence(f.ws, address, 1, false, f.env);
    QCOMPARE(r.outcome, UpdateOutcome::Started);
    QCOMPARE(r.messageIndex, -1);
    QVERIFY(r.updaterFinished);
    QCOMPARE(r.updaterExitCode, 4);
    QCOMPARE(f.steps,
             (QList<int>{int(UpdateStep::Testing), int(UpdateStep::WritingJob), int(UpdateStep::Running)}));
    QCOMPARE(r.step, UpdateStep::Running);
    QCOMPARE(f.echo.hosts.first(), address);
    QCOMPARE(f.ws.Settings.LastIPAddress, address);
    QCOMPARE(f.ws.UpdateOption, 1);
    QCOMPARE(f.ws.ReadBack, false);
    QVERIFY(f.tmp.read("Ethernet_Update.xml").contains("<IP_Address_Dev> 127.0.0.1</IP_Address_Dev>"));
    QCOMPARE(fakeUpdaterRuns(f.ws.AppDir), QStringList{"ran 0"});
}

void TestUpdateLaunch::sequenceFailedTest_data()
{
    QTest::addColumn<bool>("timeoutFirst");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("message");
    QTest::newRow("address error") << false << int(UpdateOutcome::AddressError) << 1037;
    // ping_res 2 is what a silent device leaves; a later error keeps it.
    QTest::newRow("not found") << true << int(UpdateOutcome::NotFound) << 1036;
}

void TestUpdateLaunch::sequenceFailedTest()
{
    QFETCH(bool, timeoutFirst);
    Fixture f;
    installFakeUpdater(f.ws.AppDir);
    // In the second row attempt 0 times out and later ones fail, which must end as NotFound with
    // 1036. In the first row each attempt fails, which gives AddressError with 1037.
    f.echo.script = [timeoutFirst](int attempt, qint64) {
        return timeoutFirst && attempt == 0 ? ScriptedEcho::timeout()
                                            : ScriptedEcho::failure("unusable address");
    };
    f.echo.waitOnTimeout = false;
    const UpdateResult r = runUpdateSequence(f.ws, "127.0.0.1", 2, false, f.env);
    QTEST(int(r.outcome), "outcome");
    QTEST(r.messageIndex, "message");
    QCOMPARE(f.steps, QList<int>{int(UpdateStep::Testing)});
    QVERIFY(f.untouched());
}

void TestUpdateLaunch::sequenceRefusesAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("why");
    QTest::newRow("this network") << "0.0.0.0"
                                  << "0.0.0.0/8";
    QTest::newRow("multicast") << "224.0.0.1"
                               << "multicast";
    QTest::newRow("the configuration's broadcast") << " 10.1.255.255 "
                                                   << "subnet 10.1.0.0/16";
    QTest::newRow("a name") << "localhost"
                            << "not a numeric IPv4 address";
}

// The echo client is asked nothing: the address is judged first.
void TestUpdateLaunch::sequenceRefusesAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, why);
    Fixture f;
    installFakeUpdater(f.ws.AppDir);
    ParGenData p = defaultParGen();
    p.IEC61850_Server_IP1 = "10", p.IEC61850_Server_IP2 = "1";
    p.IEC61850_Server_SM3 = "0";
    f.ws.ParGenFile = f.ws.ProjectDir + "/ParGen.xml";
    QVERIFY(Save_ParGen(f.ws.ParGenFile, p).ok);
    const UpdateResult r = runUpdateSequence(f.ws, address, 2, true, f.env);
    QCOMPARE(r.outcome, UpdateOutcome::AddressError);
    QCOMPARE(r.messageIndex, 1037);
    QVERIFY2(r.error.contains(why), qPrintable(r.error));
    QVERIFY(f.steps.isEmpty());
    QVERIFY(f.echo.hosts.isEmpty());
    QVERIFY(f.untouched());
}

void TestUpdateLaunch::sequenceJobNotWritten()
{
    Fixture f;
    installFakeUpdater(f.ws.AppDir);
    // The echo test passes, then the folder in the job's place makes the writing fail, and the
    // updater must not be started.
    QVERIFY(QDir().mkpath(jobFilePath(f.ws.AppDir)));
    const UpdateResult r = runUpdateSequence(f.ws, "127.0.0.1", 0, true, f.env);
    QCOMPARE(r.outcome, UpdateOutcome::Failed);
    QVERIFY(r.error.contains("Ethernet_Update.xml"));
    QCOMPARE(r.step, UpdateStep::WritingJob);
    QVERIFY(fakeUpdaterRuns(f.ws.AppDir).isEmpty());
}

void TestUpdateLaunch::sequenceUpdaterMissing()
{
    Fixture f;
    const UpdateResult r = runUpdateSequence(f.ws, "127.0.0.1", 2, true, f.env);
    QCOMPARE(r.outcome, UpdateOutcome::Failed);
    QVERIFY(r.error.contains("Ethernet_Update"));
    QCOMPARE(r.step, UpdateStep::Running);
    QVERIFY(QFile::exists(jobFilePath(f.ws.AppDir))); // written before the launch
    // The address is kept even though the launch failed.
    QCOMPARE(f.ws.Settings.LastIPAddress, QStringLiteral("127.0.0.1"));
}

void TestUpdateLaunch::systemWideUpdaterAndFirmware_data()
{
    QTest::addColumn<bool>("own"); // the user's folder has an updater and a firmware image
    QTest::newRow("the user's own") << true;
    QTest::newRow("system-wide when the user has none") << false;
}

void TestUpdateLaunch::systemWideUpdaterAndFirmware()
{
    QFETCH(bool, own);
    Fixture f;
    TempWorkspace system;
    f.ws.SystemDir = system.path();
    // Either updater must find its job in the folder it starts in.
    const QByteArray body = "[ -f Ethernet_Update.xml ] || exit 9";
    // Without a job in its starting folder the script ends with 9, which the check for exit code 0
    // below would catch.
    installFakeUpdater(system.path(), body);
    system.write("MASTER/Sim40918.sim", "firmware");
    // The system-wide copies are there in both rows, so the first row shows that the user's own
    // come before them.
    if (own) {
        installFakeUpdater(f.ws.AppDir, body);
        f.tmp.write("MASTER/Sim40918.sim", "firmware");
    }
    const UpdateResult r = runUpdateSequence(f.ws, "127.0.0.1", 1, false, f.env);
    QCOMPARE(r.outcome, UpdateOutcome::Started);
    QCOMPARE(r.updaterExitCode, 0);
    QCOMPARE(fakeUpdaterRuns(f.ws.AppDir).size(), own ? 1 : 0);
    QCOMPARE(fakeUpdaterRuns(system.path()).size(), own ? 0 : 1);
    const QString firmware =
        QDir::toNativeSeparators((own ? f.ws.MasterDir : system.filePath("MASTER")) + "/Sim40918.sim");
    // The job lies in the user's folder in both rows, even when updater and firmware are the
    // system-wide ones. The bracket after the path makes sure that the text ends there.
    QVERIFY2(f.tmp.read("Ethernet_Update.xml").contains("<Ope_FileName>" + firmware.toUtf8() + "<"),
             f.tmp.read("Ethernet_Update.xml").constData());
}

QTEST_GUILESS_MAIN(TestUpdateLaunch)
#include "tst_update_launch.moc"
