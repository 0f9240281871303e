#include "core/InstalledCopy.h"

#include <QDir>
#include <QFileInfo>

// Qt's write check ignores Windows' access lists, so an installed copy is told by its
// place: the folder the setup program made (it holds the uninstaller), or one under the
// programs folder, which only administrators may change.
bool isInstalledCopy(const QString &executableDir)
{
    if (QFileInfo::exists(executableDir + QStringLiteral("/uninstall.exe")))
        return true;
    const QString dir = QDir::cleanPath(QDir(executableDir).absolutePath()) + u'/';
    for (const char *name : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
        const QString programs = qEnvironmentVariable(name);
        if (!programs.isEmpty()
            && dir.startsWith(QDir::cleanPath(QDir::fromNativeSeparators(programs)) + u'/',
                              Qt::CaseInsensitive))
            return true;
    }
    return false;
}
