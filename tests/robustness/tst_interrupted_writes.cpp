/*
 * Kills a forked child at one file step after another while it copies a configuration or replaces
 * a pair of images, and has the parent inspect what is left on disk. The step number grows by one
 * per round until a child finishes its work, so the rounds together reach each step that the work
 * has. Between rounds both tests put the old state back, and at the end they check that what the
 * killed writers left is gone. The hook is set only in the child, so the parent's own writes are
 * not cut short.
 */
#include "FileTree.h"

#include "base/FileWrite.h"
#include "compiler/Compiler.h"
#include "core/ConfigurationCopy.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "core/Workspace.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// A writer killed at each step of the file layer in turn (in a child process that
// the test's hook kills just before that step): what it leaves is the old state or
// the new one, never a mix, and a later writer clears what it left.
class TestInterruptedWrites : public QObject
{
    Q_OBJECT

private slots:
    void copyAppearsWholeOrNotAtAll();
    void imagesReplacedAsAPair();
};

namespace {

// Runs work in a child that is killed just before its step-th file step; true when
// the work ended before that step.
bool completedBeforeKill(int step, const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int seen = 0;
        setFileStepHook([&](const char *, const QString &) {
            // Counting starts at 1: work with five steps is killed in rounds 1 to 5 and completes
            // in round 6. SIGKILL cannot be caught, so no destructor tidies up in the child.
            if (++seen == step)
                ::kill(::getpid(), SIGKILL);
        });
        // The _exit after the work keeps the child from going on with the rest of the test and
        // from running the exit handlers it inherited.
        work();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal fails WIFEXITED, which is how a killed round gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QStringList temporaryFoldersIn(const QString &dir)
{
    QStringList found;
    for (const QString &entry : QDir(dir).entryList(QDir::Hidden | QDir::NoDotAndDotDot | QDir::AllEntries))
        if (isTemporaryFolderName(entry))
            found += entry;
    return found;
}

// Without a completed round the loops leave step at 201, and the check after them fails.
const int kMaxSteps = 200;

} // namespace

void TestInterruptedWrites::copyAppearsWholeOrNotAtAll()
{
    QTemporaryDir tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    QCOMPARE(Create_Configuration(ws, "Conf"), CreateOutcome::Created);
    QVERIFY(Save_ParGen(ws.ParGenFile, defaultParGen()).ok);
    QVERIFY(saveVariableList(ws.IEC61850VariablesFile, {}).ok);
    QVERIFY(saveKnownCertList(ws.TLSKnownCertFile, {{true, "certificate", "m"}}).ok);
    const QStringList names{"ParGen.xml", "IEC61850_Variables.xml", "TLS_Known_Cert.xml"};
    int step = 1;
    for (; step <= kMaxSteps; ++step) {
        const bool completed =
            completedBeforeKill(step, [&] { (void)duplicateConfiguration(ws, ws.ProjectDir, "New"); });
        const QStringList listed = Load_Existing_Configuration(ws);
        for (const QString &name : listed)
            QVERIFY2(!isTemporaryFolderName(name), qPrintable(name));
        // A copy that is not listed counts as the old state; once listed, it must be complete.
        if (listed.contains("New")) {
            for (const QString &name : names)
                QVERIFY2(readAll(ws.ProjectsDir + "/New/" + name) == readAll(ws.ProjectDir + '/' + name),
                         qPrintable(QStringLiteral("step %1: %2").arg(step).arg(name)));
            QVERIFY(QFileInfo(ws.ProjectsDir + "/New/bin").isDir());
        }
        if (completed)
            break;
        // Each round must start without "New", or a copy from an earlier round would be taken for
        // this one's.
        QDir(ws.ProjectsDir + "/New").removeRecursively();
    }
    // A hook that is not called would let round 1 complete; step > 3 means at least three steps
    // were interrupted.
    QVERIFY2(step > 3 && step <= kMaxSteps, qPrintable(QString::number(step)));
    // What the killed copies left goes with the next copy, once older than a minute.
    QVERIFY(!temporaryFoldersIn(ws.ProjectsDir).isEmpty());
    // The time passed in lies 120 seconds ahead, so the fresh leftovers count as old without a
    // wait.
    const CopyOutcome later =
        duplicateConfiguration(ws, ws.ProjectDir, "Later", QDateTime::currentDateTimeUtc().addSecs(120));
    QVERIFY2(later.error.isEmpty() && later.outcome == CreateOutcome::Created, qPrintable(later.error));
    QCOMPARE(temporaryFoldersIn(ws.ProjectsDir), QStringList());
}

void TestInterruptedWrites::imagesReplacedAsAPair()
{
    QTemporaryDir tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    QCOMPARE(Create_Configuration(ws, "Conf"), CreateOutcome::Created);
    auto compiled = [&](int generation) {
        ParGenData d = defaultParGen();
        d.TLS_Server_Enable = true;
        d.TLS_Server_Key = QStringLiteral("key %1").arg(generation);
        d.Eth_Conn_Device_Name = QStringLiteral("gw%1").arg(generation); // in bank 1 too
        CompiledImages images;
        // QVERIFY returns without a value, which a lambda returning images cannot do, hence
        // qFatal.
        if (!Save_ParGen(ws.ParGenFile, d).ok || !Compile_Images(ws, images).ok)
            qFatal("cannot compile generation %d", generation);
        return images;
    };
    const CompiledImages old = compiled(1);
    QVERIFY(Write_Images(ws, old).ok);
    const CompiledImages next = compiled(2);
    const QString bin = ws.binDir();
    int step = 1;
    for (; step <= kMaxSteps; ++step) {
        const bool completed = completedBeforeKill(step, [&] { (void)Write_Images(ws, next); });
        const QByteArray bank1 = readAll(bin + "/bank1.bin"), bank2 = readAll(bin + "/bank2.bin");
        const bool isOld = bank1 == old.bank1 && bank2 == old.bank2;
        const bool isNew = bank1 == next.bank1 && bank2 == next.bank2;
        QVERIFY2(isOld || isNew, qPrintable(QStringLiteral("step %1: a mixed pair").arg(step)));
        if (completed)
            break;
        // The kill may have come after the new pair was in place, so the old one is written again
        // before the next round.
        QVERIFY(Write_Images(ws, old).ok);
    }
    QVERIFY2(step > 3 && step <= kMaxSteps, qPrintable(QString::number(step)));
    QCOMPARE(filesBelow(bin), QStringList({bin + "/bank1.bin", bin + "/bank2.bin"}));
}

QTEST_GUILESS_MAIN(TestInterruptedWrites)
#include "tst_interrupted_writes.moc"
