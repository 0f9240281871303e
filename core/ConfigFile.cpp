#include "core/ConfigFile.h"

#include "base/BuildConstants.h"
#include "base/FileWrite.h"
#include "base/Xml.h"

FileResult saveConfigFile(XmlDocument &doc, const QString &path)
{
    doc.addComment(QStringLiteral("SW_VERSION = ") + Build::SoftwareVersion);
    return doc.saveFile(path, true);
}

FileResult loadConfigFile(const QString &path, XmlDocument &doc, bool &found)
{
    // A link counts as present, so that it is refused rather than replaced by defaults.
    found = !path.isEmpty() && pathPresent(path);
    if (!found)
        return FileResult::success();
    return doc.loadFile(path);
}
