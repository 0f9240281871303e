#pragma once

#include "base/Result.h"
#include "lint/Diagnostics.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct Workspace;
class TextTable;

// The main window's count of a configuration's findings, kept in the workspace's
// findings-count.xml so that a start with the same files counts without reading certificates
// (and so without loading libcrypto). An entry holds for the files' bytes, the program's build,
// the expiry window and the certificate module in use, while the files of the certificate code
// (the module, libcrypto, its configuration) are unchanged, and only between two moments at
// which a certificate of the configuration starts, ends or enters the expiry window: nothing
// else changes what the count finds.
enum class CountMemoUse { ReadAndKeep, KeepOnly };

Result<DiagnosticCount> countFindings(const Workspace &ws, const TextTable &texts, const QDateTime &at,
                                      int expiringDays, CountMemoUse use = CountMemoUse::ReadAndKeep);

// The stretch of time a count holds for: after from and before until (an invalid end is open),
// or none (holds false) when at lies too near one of the moments, where a check's time of a
// second either side may judge otherwise.
struct CountValidity
{
    bool holds = false;
    QDateTime from, until;
};
CountValidity countValidity(const QList<QDateTime> &moments, const QDateTime &at);
