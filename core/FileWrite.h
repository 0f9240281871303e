#pragma once

#include <QByteArray>
#include <QString>

// Writes the whole file or nothing: a failed write leaves the earlier file whole.
// ownerOnly makes the file readable and writable by its owner only.
bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error,
                     bool ownerOnly = false);
