#pragma once

#include "base/Result.h"
#include "lint/Finding.h"

#include <QDateTime>

struct Configuration;

// The checks of a configuration that follow its compile: its certificates as
// the compiler reads them, the image against the device's limit (compiled is the
// compile's result, bank2Size its size) and the configuration's name. Unsorted. Fails when
// the certificates cannot be checked at all.
Result<QList<LintFinding>> lintCompiledConfiguration(const Configuration &c, const QDateTime &at,
                                                     const FileResult &compiled, qsizetype bank2Size,
                                                     int expiringDays = DefaultExpiringDays);
