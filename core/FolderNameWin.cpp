#include "core/FolderName.h"

#include <QStringList>

// File names are UTF-16 here, so every character survives; what Windows refuses or
// silently changes (a trailing dot or blank is dropped) is refused.
bool fileSystemKeepsName(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c))
            return false;
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return false;
    return !isWindowsDeviceName(name);
}
