#include "core/FolderName.h"

#include <QFile>

// File names are bytes here: a name the locale cannot encode would come back altered.
bool fileSystemKeepsName(const QString &name)
{
    return QFile::decodeName(QFile::encodeName(name)) == name;
}
