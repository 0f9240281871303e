#pragma once

#include "base/Result.h"

// The lock's path and failure texts, the same on every platform.
QString configurationLockPath(const QString &configurationDir);
FileResult lockFileFailure(const QString &configurationDir);
// Names the holder from the info it left in the lock file, whichever version wrote it.
FileResult lockBusyFailure(const QString &configurationDir);
