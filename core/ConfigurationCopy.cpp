#include "core/ConfigurationCopy.h"

#include "base/FileWrite.h"
#include "base/Xml.h"

#include <QDir>

CopyOutcome duplicateConfiguration(const Workspace &ws, const QString &sourceDir, const QString &name)
{
    Workspace target = ws;
    CopyOutcome result;
    result.outcome = Create_Configuration(target, name);
    if (result.outcome != CreateOutcome::Created)
        return result;
    result.dir = target.ProjectDir;
    const QDir source(sourceDir);
    // ParGen.xml holds the passwords and the key: owner-only, as its form saves it.
    const struct
    {
        const char *name;
        bool ownerOnly;
    } files[] = {{"ParGen.xml", true}, {"IEC61850_Variables.xml", false}, {"TLS_Known_Cert.xml", false}};
    QStringList written;
    for (const auto &f : files) {
        const QString from = source.filePath(QLatin1String(f.name));
        if (!pathPresent(from))
            continue;
        const QString to = QDir(result.dir).filePath(QLatin1String(f.name));
        QByteArray bytes;
        if (!readFileBounded(from, XmlDocument::MaxFileSize, bytes, &result.error)
            || !writeFileAtomic(to, bytes, &result.error, f.ownerOnly)) {
            // Only what this copy made goes again.
            for (const QString &path : written)
                QFile::remove(path);
            QDir(result.dir).rmdir(QStringLiteral("bin"));
            QDir(ws.ProjectsDir).rmdir(name);
            return result;
        }
        written << to;
    }
    return result;
}
