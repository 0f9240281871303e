#include "core/FolderName.h"

#include <QStringList>

namespace {

// Device names are reserved with any extension and in any case ("nul.txt", "Com1").
bool isDeviceName(const QString &name)
{
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList fixed{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                   QStringLiteral("NUL")};
    if (fixed.contains(stem))
        return true;
    return stem.size() == 4
           && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
           && stem.at(3) >= u'1' && stem.at(3) <= u'9';
}

} // namespace

// File names are UTF-16 here, so every character survives; what Windows refuses or
// silently changes (a trailing dot or blank is dropped) is refused.
bool fileSystemKeepsName(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(c))
            return false;
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return false;
    return !isDeviceName(name);
}
