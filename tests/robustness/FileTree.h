#pragma once

#include <QDir>
#include <QDirIterator>
#include <QStringList>

// Every path below dir, sorted: compared before and after, it shows any stray or missing file.
inline QStringList filesBelow(const QString &dir)
{
    QStringList list;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        list.append(it.next());
    list.sort();
    return list;
}
