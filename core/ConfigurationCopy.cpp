#include "core/ConfigurationCopy.h"

#include "base/FileWrite.h"
#include "core/ChangeRecorder.h"
#include "core/Configuration.h"
#include "core/ConfigurationLock.h"

#include <QFileInfo>

CopyOutcome duplicateConfiguration(const Workspace &ws, const QString &sourceDir, const QString &name,
                                   const QDateTime &now)
{
    CopyOutcome result;
    result.outcome = newConfigurationName(ws, name);
    if (result.outcome != CreateOutcome::Created)
        return result;
    // Everything is made in PROJECTS as opened (a link put at its path is never
    // followed), in a hidden folder that becomes NEW in one rename once it is
    // complete: an interrupted copy leaves no NEW, only a folder a later copy removes.
    const Result<HeldFolder> projects = HeldFolder::open(ws.ProjectsDir);
    if (!projects.ok) {
        result.outcome = CreateOutcome::CannotCreate;
        return result;
    }
    projects.value.removeStaleTemporaries(now);
    const Result<HeldFolder> copy = projects.value.makeTemporaryFolder(name);
    if (!copy.ok) {
        result.outcome = CreateOutcome::CannotCreate;
        return result;
    }
    const QString copyName = copy.value.path().mid(ws.ProjectsDir.size() + 1);
    result.dir = projects.value.entryPath(name);
    // Held while reading, so that a writer of the source is not copied half-way.
    FileResult copied = withConfigurationLock(sourceDir, [&]() -> FileResult {
        Workspace source = ws;
        source.ProjectDir = sourceDir;
        Set_Files(source);
        // Read and parsed first: a file that would not read back is not copied.
        const Result<Configuration> read = loadConfiguration(source);
        if (!read.ok)
            return FileResult::failure(read.error);
        return copyConfigurationFiles(read.value, copy.value.path());
    });
    if (copied.ok)
        copied = copy.value.makeFolder(QStringLiteral("bin"));
    if (copied.ok) {
        copy.value.flush();
        copied = projects.value.rename(copyName, name);
    }
    if (!copied.ok) {
        result.error = copied.error.replace(copy.value.path(), result.dir);
        projects.value.removeFolder(copyName);
        return result;
    }
    projects.value.flush();
    if (ChangeRecorder *recorder = changeRecorder())
        recorder->changed(result.dir, QStringLiteral("copied from %1").arg(QFileInfo(sourceDir).fileName()),
                          {});
    return result;
}
