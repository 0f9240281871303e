/*
 * Turns a configuration document into checked bytes and writes them, or loads one from disk. A
 * save goes through configFileBytes first, so a document that fails its checks never touches the
 * file.
 */
#include "core/ConfigFile.h"

#include "base/BuildConstants.h"
#include "base/FileWrite.h"
#include "base/Xml.h"
#include "core/CoreTexts.h"
#include "text/Message.h"

#include <QFileInfo>

Result<QByteArray> configFileBytes(XmlDocument &doc, const QString &path)
{
    using R = Result<QByteArray>;
    // Added before the bytes are made, so it counts towards the size limit and is part of the
    // read-back check. The caller's doc keeps it.
    doc.addComment(QStringLiteral("SW_VERSION = ") + Build::SoftwareVersion);
    QByteArray bytes = doc.toBytes();
    const QString name = QFileInfo(path).fileName();
    if (bytes.size() > XmlDocument::MaxFileSize)
        return R::failure(tx(CoreText::TooLargeToWrite, {name, QString::number(bytes.size()),
                                                         QString::number(XmlDocument::MaxFileSize)}));
    XmlDocument back;
    if (const Result<> read = back.loadBytes(bytes); !read.ok)
        return R::failure(tx(CoreText::WouldNotReadBack, {name, read.error}));
    return R::success(std::move(bytes));
}

FileResult saveConfigFile(XmlDocument &doc, const QString &path)
{
    const Result<QByteArray> bytes = configFileBytes(doc, path);
    if (!bytes.ok)
        return FileResult::failure(bytes.error);
    return writeFileAtomic(path, bytes.value, true);
}

FileResult loadConfigFile(const QString &path, XmlDocument &doc, bool &found)
{
    // A link counts as present, so that it is refused rather than replaced by defaults.
    found = !path.isEmpty() && pathPresent(path);
    if (!found)
        return FileResult::success();
    return doc.loadFile(path);
}
