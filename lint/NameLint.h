#pragma once

#include "lint/Finding.h"

// Warnings about a configuration name that this system accepts but Windows or a
// shared drive does not (a device name, a trailing dot or space, : * ? " < > |),
// so that no configuration is made that a colleague on Windows cannot open.
QList<LintFinding> lintConfigurationName(const QString &name);
