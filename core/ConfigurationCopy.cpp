/*
 * Creates a configuration and fills it with the files of another while holding the source's lock.
 * The first failure stops the copying and takes back what was made. The outcome stays Created even
 * then, so a caller must look at error as well.
 */
#include "core/ConfigurationCopy.h"

#include "base/FileWrite.h"
#include "base/Xml.h"
#include "core/ConfigurationLock.h"

#include <QDir>

CopyOutcome duplicateConfiguration(const Workspace &ws, const QString &sourceDir, const QString &name)
{
    // Create_Configuration puts the new folder into the workspace it is given, so it gets a copy.
    Workspace target = ws;
    CopyOutcome result;
    result.outcome = Create_Configuration(target, name);
    if (result.outcome != CreateOutcome::Created)
        return result;
    result.dir = target.ProjectDir;
    const QDir source(sourceDir);
    QStringList written;
    // Held while reading, so that a writer of the source is not copied half-way.
    const FileResult copied = withConfigurationLock(sourceDir, [&]() -> FileResult {
        for (const char *file : {"ParGen.xml", "IEC61850_Variables.xml", "TLS_Known_Cert.xml"}) {
            const QString from = source.filePath(QLatin1String(file));
            if (!pathPresent(from))
                continue;
            const Result<QByteArray> bytes = readFileBounded(from, XmlDocument::MaxFileSize);
            if (!bytes.ok)
                return FileResult::failure(bytes.error);
            // Owner-only, as every configuration file is saved.
            const QString to = QDir(result.dir).filePath(QLatin1String(file));
            if (const FileResult w = writeFileAtomic(to, bytes.value, true); !w.ok)
                return w;
            written << to;
        }
        return FileResult::success();
    });
    if (!copied.ok) {
        result.error = copied.error;
        // Only what this copy made goes again.
        for (const QString &path : written)
            (void)removePlainFile(path);
        // rmdir removes only empty folders, so bin goes before its parent.
        QDir(result.dir).rmdir(QStringLiteral("bin"));
        QDir(ws.ProjectsDir).rmdir(name);
    }
    return result;
}
