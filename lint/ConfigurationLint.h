#pragma once

#include "base/Result.h"
#include "lint/Finding.h"

#include <QDateTime>

struct Workspace;

// The checks of the open configuration that follow its compile: its certificates as
// the compiler reads them, the image against the device's limit (compiled is the
// compile's result, bank2Size its size) and the configuration's name. Unsorted. Fails when
// the certificates cannot be checked at all.
Result<QList<LintFinding>> lintCompiledConfiguration(const Workspace &ws, const QDateTime &at,
                                                     const FileResult &compiled, qsizetype bank2Size);
