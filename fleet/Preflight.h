#pragma once

#include "fleet/FleetRun.h"

#include <QDateTime>
#include <QStringList>

struct Workspace;
class TextTable;

struct PreflightOptions
{
    bool strict = false; // lint warnings refuse the row too
    QString updaterPath; // empty: the one the update sequence finds
    QDateTime at; // certificate dates are judged at this time; invalid: now
};

enum class RowVerdict { Ready, Flagged, Refused };

// What the checks found for one row: errors refuse it, notes only flag it.
struct RowCheck
{
    RowVerdict verdict = RowVerdict::Ready;
    QStringList errors;
    QStringList notes;
};

// Every check for every row, before any device is touched: the configuration
// opens, passes its validation, has no serious lint finding, compiles and fits;
// the address is numeric and unique; the firmware and the updater are there.
// base is a started workspace; nothing in it changes.
QList<RowCheck> preflight(const Workspace &base, const TextTable &texts, const QList<FleetRow> &rows,
                          const PreflightOptions &options);
bool anyRefused(const QList<RowCheck> &checks);

// "ready", "flagged", "refused"
QString verdictText(RowVerdict verdict);
// One line per row: line, address, configuration, verdict, then its errors and notes.
QString preflightTable(const QList<FleetRow> &rows, const QList<RowCheck> &checks);

// The report when the checks refused a row: nothing runs; the refused rows say
// why, the others were not run.
QList<DeviceReport> refusalReports(const QList<FleetRow> &rows, const QList<RowCheck> &checks);
