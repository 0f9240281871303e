#include "core/InstalledCopy.h"

#include <QFileInfo>

// Root may write anywhere, so an installed copy is told by its layout: a bin/ whose
// prefix holds our desktop entry.
bool isInstalledCopy(const QString &executableDir)
{
    return QFileInfo(executableDir).fileName() == QLatin1String("bin")
           && QFileInfo::exists(
               executableDir + QStringLiteral("/../share/applications/example.kestron.configurator.desktop"));
}
