#include "core/FolderName.h"

// File names are UTF-16 here, so every character survives; what Windows refuses or
// silently changes is refused.
bool fileSystemKeepsName(const QString &name)
{
    return windowsKeepsFolderName(name);
}
