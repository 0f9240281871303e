#pragma once

#include "base/Result.h"
#include "lint/Finding.h"

// Bank 2 against the device's limit: the compile's own failure when it does not
// fit, a warning above 90 % of the limit.
QList<LintFinding> lintImage(const FileResult &compiled, qsizetype bank2Size);
