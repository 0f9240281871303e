#pragma once

#include <QString>

// Whether the executable in executableDir was installed (its folders belong to the
// system, not to the user), as the platform's installer lays it out.
bool isInstalledCopy(const QString &executableDir);
