#pragma once

#include "base/Result.h"

class XmlDocument;

// The steps the three configuration files share: they end in the version
// comment, and a missing file is not an error (found tells it apart).
FileResult saveConfigFile(XmlDocument &doc, const QString &path, bool ownerOnly = false);
FileResult loadConfigFile(const QString &path, XmlDocument &doc, bool &found);
