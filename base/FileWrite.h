#pragma once

#include <QByteArray>
#include <QString>

// Writes the whole file or nothing: a failed write leaves the earlier file whole.
// ownerOnly makes the file readable and writable by its owner only. A path that
// is a symbolic link or not a regular file is refused, so a write never lands
// outside its place.
bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error,
                     bool ownerOnly = false);

// Refuses a path that is a symbolic link or exists as something other than a
// regular file; a missing path passes.
bool checkPlainPath(const QString &path, QString *error);
// True when something, even a dangling link, is at path.
bool pathPresent(const QString &path);

// Reads a whole regular file of at most maxBytes.
bool readFileBounded(const QString &path, qint64 maxBytes, QByteArray &data, QString *error);
QString tooLarge(qint64 size, qint64 limit);
