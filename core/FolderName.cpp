/*
 * Judges names by their text alone, without touching the disk; the folder rule ends by asking the
 * device rule.
 */
#include "core/FolderName.h"

bool windowsKeepsFolderName(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c))
            return false;
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return false;
    return !isWindowsDeviceName(name);
}

bool isWindowsDeviceName(const QString &name)
{
    // Trimming after the cut makes "nul .txt" match NUL too.
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    for (const char *device : {"CON", "PRN", "AUX", "NUL"})
        if (stem == QLatin1String(device))
            return true;
    // Exactly four characters: "COM1" goes on, "COM10" is no device.
    if (stem.size() != 4 || !(stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))))
        return false;
    const QChar digit = stem.at(3);
    return (digit >= u'0' && digit <= u'9') || QStringLiteral("\u00b9\u00b2\u00b3").contains(digit);
}
