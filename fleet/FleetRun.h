#pragma once

#include "fleet/FleetFile.h"
#include "update/Update.h"

#include <QDateTime>

#include <functional>
#include <optional>

struct Workspace;

enum class DeviceOutcome { Ok, Unreachable, UpdaterFailed, NotRun, Refused };

// What happened to one device, as the report lists it.
struct DeviceReport
{
    FleetRow row;
    std::optional<bool> reachable; // unset: not tested
    QString bank1Sha256;
    QString bank2Sha256;
    std::optional<int> exitCode; // the updater's; unset when it did not end normally
    QDateTime startedUtc; // invalid: never started
    double seconds = 0;
    DeviceOutcome outcome = DeviceOutcome::NotRun;
    QString detail; // why, when not ok
};

struct FleetEnvironment
{
    UpdateEnvironment update; // echo client, updater, its wait limit, the waits' hooks
    // Asked before each device; true stops the run there, never in a device's middle.
    std::function<bool()> cancelled;
    std::function<void(qsizetype index)> deviceStarting;
    std::function<void(qsizetype index, const DeviceReport &report)> deviceEnded;
    // The wall clock of Started_UTC; tests fix it. Seconds are on update.time().
    std::function<QDateTime()> nowUtc;
};

// Lower-case hexadecimal, as reports and the deployment history name an image.
QString imageSha256(const QByteArray &image);

// The report of rows the checks refused, or that were never reached.
QList<DeviceReport> unstartedReports(const QList<FleetRow> &rows, DeviceOutcome outcome);

// Updates one device after another, each as a single update does: its images
// compiled and written afresh, the reachability test, the job file, the updater.
// A failing device does not stop the others. base is a started workspace and is
// left as it is: no setting of a fleet run is remembered.
QList<DeviceReport> runFleet(const Workspace &base, const QList<FleetRow> &rows, const FleetEnvironment &env);

// "ok", "unreachable", "updater failed", "not run", "refused": the reports' values, in
// every language alike.
QString outcomeText(DeviceOutcome outcome);
// The same in the language shown, for people.
QString outcomeLabel(DeviceOutcome outcome);
std::optional<DeviceOutcome> outcomeFromText(const QString &text);
