#include "update/Update.h"
#include "update/Ticks.h"
#include "update/UpdaterSignal.h"

#include "base/BaseTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// Deleting a QProcess kills its program: one past the wait limit keeps its
// object until it ends, so the updater is never stopped by us.
void leaveRunning(QProcess *process)
{
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

} // namespace

ProgramRun Start_Program(const QString &NomeSW, const QString &Parameter, int tipo,
                         const UpdateEnvironment &env)
{
    Q_UNUSED(tipo);
    ProgramRun run;
    UpdaterSignal updaterSignal;
    auto *process = new QProcess;
    // An absolute path: a bare name must not be looked up in PATH.
    process->setProgram(QFileInfo(NomeSW).absoluteFilePath());
    process->setArguments(QProcess::splitCommand(Parameter));
    if (!env.workingDir.isEmpty())
        process->setWorkingDirectory(env.workingDir);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
#if defined(Q_OS_UNIX)
    if (env.inChild)
        process->setChildProcessModifier(env.inChild);
#endif
    process->start();
    if (!process->waitForStarted(30000)) {
        run.error = placedText(QDir::toNativeSeparators(NomeSW), process->errorString());
        delete process;
        return run;
    }
    run.started = true;

    const quint32 limit = quint32(qMax(0, env.waitLimitMs));
    const quint32 start = tickCount();
    while (process->state() != QProcess::NotRunning) {
        if (ticksSince(start) >= limit) {
            leaveRunning(process);
            return run;
        }
        if (updaterSignal.wait(*process, 10))
            break;
        if (env.whileWaiting)
            env.whileWaiting();
    }
    run.finished = true;
    run.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    delete process;
    return run;
}
