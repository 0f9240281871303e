#pragma once

#include <QString>

// Whether the file system can hold name as one folder name and give it back unchanged.
bool fileSystemKeepsName(const QString &name);

// Whether Windows keeps name for a device: the part before the first dot, in any case
// ("nul.txt", "Com1"), is CON, PRN, AUX, NUL, COM1-9 or LPT1-9.
inline bool isWindowsDeviceName(const QString &name)
{
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    for (const char *device : {"CON", "PRN", "AUX", "NUL"})
        if (stem == QLatin1String(device))
            return true;
    return stem.size() == 4
           && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
           && stem.at(3) >= u'1' && stem.at(3) <= u'9';
}
