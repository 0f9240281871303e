#pragma once

#include <QString>

// Whether the file system can hold name as one folder name and give it back unchanged.
bool fileSystemKeepsName(const QString &name);
