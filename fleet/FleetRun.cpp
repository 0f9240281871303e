/*
 * Runs a fleet's updates one device at a time and records how each one ended. runFleet first makes
 * a "not run" report for each row, then fills them in order: updateDevice opens the configuration
 * in its own workspace copy, compiles and writes the images, and runs the update, and settleUpdate
 * translates the result into outcome, exit code and detail. A failure is stored in the device's
 * report and the loop goes on; only cancelling ends it early.
 */
#include "fleet/FleetRun.h"

#include "base/TerminalText.h"
#include "compiler/Compiler.h"
#include "core/Workspace.h"
#include "fleet/FleetTexts.h"
#include "text/Message.h"

#include <QCryptographicHash>

QString imageSha256(const QByteArray &image)
{
    return QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex());
}

namespace {

// Expects a new report: fields that a branch does not set keep their unset state, which the report
// files show as empty or null.
void settleUpdate(DeviceReport &report, const UpdateResult &result)
{
    switch (result.outcome) {
    case UpdateOutcome::NotFound:
    case UpdateOutcome::AddressError:
        report.reachable = false;
        report.outcome = DeviceOutcome::Unreachable;
        // The message index is looked at before the error text, so an index of 1036 gives the
        // NoAnswer text even when an error is set.
        report.detail = result.messageIndex == 1036 ? tx(FleetText::NoAnswer)
                        : result.error.isEmpty()    ? tx(FleetText::EchoNotSent)
                                                    : result.error;
        return;
    // reachable stays unset here, as this outcome does not tell whether the device answered.
    case UpdateOutcome::Failed:
        report.outcome = DeviceOutcome::UpdaterFailed;
        report.detail = result.error;
        return;
    case UpdateOutcome::Started:
        break;
    }
    report.reachable = true;
    // Whether the updater finished is asked first, since only then does its exit code count. A
    // negative code is taken as a crash and is not stored in exitCode.
    if (!result.updaterFinished) {
        report.outcome = DeviceOutcome::UpdaterFailed;
        report.detail = tx(FleetText::UpdaterLeftRunning);
    } else if (result.updaterExitCode < 0) {
        report.outcome = DeviceOutcome::UpdaterFailed;
        report.detail = tx(FleetText::UpdaterCrashed);
    } else {
        report.exitCode = result.updaterExitCode;
        report.outcome = result.updaterExitCode == 0 ? DeviceOutcome::Ok : DeviceOutcome::UpdaterFailed;
        if (result.updaterExitCode != 0)
            report.detail = tx(FleetText::UpdaterExitCode, {QString::number(result.updaterExitCode)});
    }
}

void updateDevice(const Workspace &base, DeviceReport &report, const UpdateEnvironment &env)
{
    // A copy for each device: opening a configuration changes the workspace, and neither base nor
    // the next device may see that.
    Workspace ws = base;
    if (!openConfiguration(ws, report.row.configuration)) {
        report.outcome = DeviceOutcome::Refused;
        report.detail = tx(FleetText::ConfigurationNotFound, {elidedInput(report.row.configuration)});
        return;
    }
    CompiledImages images;
    if (const FileResult built = compileAndWriteImages(ws, images); !built.ok) {
        // Changed since the checks: this device gets nothing.
        report.outcome = DeviceOutcome::Refused;
        report.detail = built.error;
        return;
    }
    // Set before the update runs, so the report names the images even when the device turns out
    // unreachable.
    report.bank1Sha256 = imageSha256(images.bank1);
    report.bank2Sha256 = imageSha256(images.bank2);
    settleUpdate(report,
                 runUpdateSequence(ws, report.row.address, report.row.option, report.row.readBack, env));
}

} // namespace

// One report per row at the same index; runFleet and refusalReports rely on that when they address
// reports by position.
QList<DeviceReport> unstartedReports(const QList<FleetRow> &rows, DeviceOutcome outcome)
{
    QList<DeviceReport> reports;
    for (const FleetRow &row : rows) {
        DeviceReport r;
        r.row = row;
        r.outcome = outcome;
        reports.append(r);
    }
    return reports;
}

QList<DeviceReport> runFleet(const Workspace &base, const QList<FleetRow> &rows, const FleetEnvironment &env)
{
    std::function<QDateTime()> nowUtc = env.nowUtc;
    if (!nowUtc)
        nowUtc = [] { return QDateTime::currentDateTimeUtc(); };
    UpdateClock &clock = env.update.time();

    QList<DeviceReport> reports = unstartedReports(rows, DeviceOutcome::NotRun);
    for (qsizetype i = 0; i < reports.size(); ++i) {
        if (env.cancelled && env.cancelled()) {
            // The rest already has the outcome NotRun and lacks only the reason. Cancelled before
            // index 2 of 5, reports 2, 3 and 4 get it, while 0 and 1 keep their results.
            for (qsizetype k = i; k < reports.size(); ++k)
                reports[k].detail = tx(FleetText::StoppedBefore);
            break;
        }
        if (env.deviceStarting)
            env.deviceStarting(i);
        DeviceReport &report = reports[i];
        // Set before the update, so a device refused in updateDevice still counts as started and
        // shows its seconds.
        report.startedUtc = nowUtc();
        const quint32 start = clock.now();
        updateDevice(base, report, env.update);
        report.seconds = double(clock.since(start)) / 1000.0;
        if (env.deviceEnded)
            env.deviceEnded(i, report);
    }
    return reports;
}

// These words are also what failedInReport and outcomeFromText compare with, so changing one makes
// reports already written read differently.
QString outcomeText(DeviceOutcome outcome)
{
    switch (outcome) {
    case DeviceOutcome::Ok:
        return QStringLiteral("ok");
    case DeviceOutcome::Unreachable:
        return QStringLiteral("unreachable");
    case DeviceOutcome::UpdaterFailed:
        return QStringLiteral("updater failed");
    case DeviceOutcome::NotRun:
        return QStringLiteral("not run");
    case DeviceOutcome::Refused:
        break;
    }
    return QStringLiteral("refused");
}

QString outcomeLabel(DeviceOutcome outcome)
{
    // Works by position: Unreachable is 1 and gives 2523 + 1 = 2524. A new outcome needs its text
    // at the matching index, and 2528 is already taken by DoesNotCompile.
    return tx(FleetText::Outcomes + int(outcome));
}

// The inverse of outcomeText by trying each outcome; the match is exact, so other case or added
// spaces give nullopt.
std::optional<DeviceOutcome> outcomeFromText(const QString &text)
{
    for (DeviceOutcome o : {DeviceOutcome::Ok, DeviceOutcome::Unreachable, DeviceOutcome::UpdaterFailed,
                            DeviceOutcome::NotRun, DeviceOutcome::Refused})
        if (outcomeText(o) == text)
            return o;
    return std::nullopt;
}
