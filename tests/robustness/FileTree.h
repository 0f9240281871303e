#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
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

// A file's bytes, empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The path as the system calls take it.
inline QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}
