#include "core/InstalledCopy.h"

#include <QFileInfo>

// Root may write anywhere, so an installed copy is told by its layout: a bin/ whose prefix
// holds the marker that comes with the command tool (it is installed alone on servers), or
// our desktop entry (a tree with the windows alone).
bool isInstalledCopy(const QString &executableDir)
{
    if (QFileInfo(executableDir).fileName() != QLatin1String("bin"))
        return false;
    for (const char *sign : {"/../share/configurator/configurator-cli.installed",
                             "/../share/applications/example.kestron.configurator.desktop"})
        if (QFileInfo::exists(executableDir + QLatin1String(sign)))
            return true;
    return false;
}
