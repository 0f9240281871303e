#pragma once

#include "base/Result.h"

#include <QByteArray>

class XmlDocument;

// The steps the three configuration files share: they end in the version
// comment, and a missing file is not an error (found tells it apart). Every file
// in a configuration's folder is for its owner alone, as the folder is: ParGen.xml
// and bank2.bin hold the key and passwords, and one rule for all leaves none out.
FileResult saveConfigFile(XmlDocument &doc, const QString &path);
FileResult loadConfigFile(const QString &path, XmlDocument &doc, bool &found);
// The bytes saveConfigFile writes, once they are known to read back: a file over
// the readers' limit would leave the configuration stuck, refused by every
// command that reads it. The failure names the file, its size and the limit.
Result<QByteArray> configFileBytes(XmlDocument &doc, const QString &path);
