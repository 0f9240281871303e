#include "core/ConfigurationCopy.h"

#include "base/FileWrite.h"
#include "core/Configuration.h"
#include "core/ConfigurationLock.h"

#include <QDir>

CopyOutcome duplicateConfiguration(const Workspace &ws, const QString &sourceDir, const QString &name)
{
    Workspace target = ws;
    CopyOutcome result;
    result.outcome = Create_Configuration(target, name);
    if (result.outcome != CreateOutcome::Created)
        return result;
    result.dir = target.ProjectDir;
    QStringList written;
    // Held while reading, so that a writer of the source is not copied half-way.
    const FileResult copied = withConfigurationLock(sourceDir, [&]() -> FileResult {
        Workspace source = ws;
        source.ProjectDir = sourceDir;
        Set_Files(source);
        // Read and parsed first: a file that would not read back is not copied.
        const Result<Configuration> read = loadConfiguration(source);
        if (!read.ok)
            return FileResult::failure(read.error);
        return copyConfigurationFiles(read.value, result.dir, written);
    });
    if (!copied.ok) {
        result.error = copied.error;
        // Only what this copy made goes again.
        for (const QString &path : written)
            (void)removePlainFile(path);
        QDir(result.dir).rmdir(QStringLiteral("bin"));
        QDir(ws.ProjectsDir).rmdir(name);
    }
    return result;
}
