#include "update/Update.h"

#include "base/TextRules.h"
#include "base/FileWrite.h"
#include "core/ChangeRecorder.h"
#include "core/ParGen.h"
#include "core/Workspace.h"
#include "text/Message.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>

QString updaterProgramPath(const QString &appDir)
{
#if defined(Q_OS_WIN)
    return appDir + QStringLiteral("/Ethernet_Update.exe");
#else
    return appDir + QStringLiteral("/Ethernet_Update");
#endif
}

QString findUpdater(const Workspace &ws)
{
    // Only the file name is passed on, so the platform's suffix is chosen in one place.
    return dataFile(ws, QFileInfo(updaterProgramPath(ws.AppDir)).fileName());
}

QString findFirmware(const Workspace &ws)
{
    return dataFile(ws, QStringLiteral("MASTER/Sim40918.sim"));
}

namespace {

void enter(UpdateResult &result, UpdateStep step, const UpdateEnvironment &env)
{
    result.step = step;
    if (env.stepStarting)
        env.stepStarting(step);
}

} // namespace

QString updateAddressError(const Workspace &ws, const QString &address)
{
    // No configuration, or a file that does not read, gives no subnet: the compile refuses the latter anyway.
    std::optional<Ipv4Network> network;
    if (ParGenData parGen; !ws.ParGenFile.isEmpty() && Load_ParGen(ws.ParGenFile, parGen).ok)
        network = serverNetwork(parGen);
    return deviceAddressError(trimLow(address), network);
}

namespace {

UpdateResult runSequence(Workspace &ws, const QString &address, int option, bool readBack,
                         const UpdateEnvironment &env)
{
    UpdateResult result;
    result.error = updateInputError(ws, option);
    if (!result.error.isEmpty())
        return result;
    result.error = updateAddressError(ws, address);
    if (!result.error.isEmpty()) {
        result.outcome = UpdateOutcome::AddressError;
        result.messageIndex = 1037;
        return result;
    }

    enter(result, UpdateStep::Testing, env);
    PingState ping;
    if (!Send_Ping(address, ping, env)) {
        const bool notFound = ping.ping_res == 2;
        result.outcome = notFound ? UpdateOutcome::NotFound : UpdateOutcome::AddressError;
        result.messageIndex = notFound ? 1036 : 1037;
        return result;
    }

    ws.Settings.LastIPAddress = address;
    ws.UpdateOption = option;
    ws.ReadBack = readBack;

    enter(result, UpdateStep::WritingJob, env);
    const FileResult job = Compile_XML_Parameter_New_Boot(ws, address, option, readBack);
    if (!job.ok) {
        result.error = job.error;
        return result;
    }
    const QString program = env.updaterPath.isEmpty() ? findUpdater(ws) : env.updaterPath;
    // The job file is in AppDir, which is the updater's folder unless it is the
    // system-wide one: it starts there either way.
    UpdateEnvironment inAppDir = env;
    inAppDir.workingDir = ws.AppDir;
    enter(result, UpdateStep::Running, env);
    const ProgramRun run = Start_Program(program, QString(), 0, inAppDir);
    if (!run.started) {
        result.error = run.error;
        return result;
    }
    result.outcome = UpdateOutcome::Started;
    result.updaterFinished = run.finished;
    result.updaterExitCode = run.exitCode;
    return result;
}

QString imageSha256(const QString &path)
{
    const Result<QByteArray> bytes = readFileBounded(path, 16 * 1024 * 1024);
    return bytes.ok ? QString::fromLatin1(
               QCryptographicHash::hash(bytes.value, QCryptographicHash::Sha256).toHex())
                    : QString();
}

QString failureDetail(const UpdateResult &result)
{
    if (!result.error.isEmpty())
        return result.error;
    if (result.messageIndex >= 0)
        return txEnglish(result.messageIndex).trimmed();
    if (!result.updaterFinished)
        return QStringLiteral("the updater did not end in time");
    return result.updaterExitCode != 0
               ? QStringLiteral("the updater ended with %1").arg(result.updaterExitCode)
               : QString();
}

// What was sent where, once the device was tried: an update refused before it sent nothing.
void recordDeployment(const Workspace &ws, const QString &address, int option, const UpdateResult &result)
{
    ChangeRecorder *recorder = changeRecorder();
    if (!recorder || result.step == UpdateStep::Checking || ws.ProjectDir.isEmpty())
        return;
    DeploymentRecord record;
    record.time = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    record.configuration = ws.ProjectName;
    record.address = address;
    record.option = option;
    record.bank1Sha256 = imageSha256(ws.binDir() + QStringLiteral("/bank1.bin"));
    record.bank2Sha256 = imageSha256(ws.binDir() + QStringLiteral("/bank2.bin"));
    record.ok =
        result.outcome == UpdateOutcome::Started && result.updaterFinished && result.updaterExitCode == 0;
    if (result.updaterFinished)
        record.exitCode = result.updaterExitCode;
    record.detail = record.ok ? QString() : failureDetail(result);
    recorder->deployed(ws.ProjectDir, record);
}

} // namespace

UpdateResult runUpdateSequence(Workspace &ws, const QString &address, int option, bool readBack,
                               const UpdateEnvironment &env)
{
    const UpdateResult result = runSequence(ws, address, option, readBack, env);
    recordDeployment(ws, trimLow(address), option, result);
    return result;
}
