#pragma once

#include "fleet/FleetRun.h"

#include <QByteArray>

// The report's columns, the CSV header and the JSON objects' keys alike.
QStringList reportColumns();

// One row per device, UTF-8 with a BOM and CRLF line ends.
QByteArray reportCsv(const QList<DeviceReport> &reports);
// A JSON array of objects with the same fields; unset values are null.
QByteArray reportJson(const QList<DeviceReport> &reports);
// JSON for a path ending in ".json" (any case), else CSV.
QByteArray reportBytes(const QString &path, const QList<DeviceReport> &reports);

// A device of an earlier report that did not end ok: its address, configuration and option.
struct RetryKey
{
    QString address;
    QString configuration;
    int option = 0;
    bool operator==(const RetryKey &) const = default;
};
// Reads a report of either form (JSON when it starts with "[" or "{"); fails naming the line or row.
Result<QList<RetryKey>> failedInReport(const QByteArray &bytes);
// The rows a report names as not ended ok, in the fleet file's order.
QList<FleetRow> rowsToRetry(const QList<FleetRow> &rows, const QList<RetryKey> &failed);

// "127.0.0.1  Plant  ok  1.2 s" and why, when not ok.
QString deviceLine(const DeviceReport &report);
// "3/10 done, 1 failed, about 12 s left"
QString overallLine(qsizetype done, qsizetype total, qsizetype failed, double secondsSoFar);
