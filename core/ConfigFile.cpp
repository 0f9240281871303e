#include "core/ConfigFile.h"

#include "base/BuildConstants.h"
#include "base/FileWrite.h"
#include "base/Xml.h"

FileResult saveConfigFile(XmlDocument &doc, const QString &path)
{
    doc.addComment(QStringLiteral("SW_VERSION = ") + Build::SoftwareVersion);
    QString error;
    if (!doc.saveFile(path, &error, true))
        return FileResult::failure(error);
    return FileResult::success();
}

FileResult loadConfigFile(const QString &path, XmlDocument &doc, bool &found)
{
    // A link counts as present, so that it is refused rather than replaced by defaults.
    found = !path.isEmpty() && pathPresent(path);
    if (!found)
        return FileResult::success();
    QString error;
    if (!doc.loadFile(path, &error))
        return FileResult::failure(error);
    return FileResult::success();
}
