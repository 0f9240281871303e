#include "base/FileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString where(const QString &path)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ");
}

void setError(QString *error, const QString &path, const QString &why)
{
    if (error)
        *error = where(path) + why;
}

} // namespace

QString tooLarge(qint64 size, qint64 limit)
{
    return QStringLiteral("the file has %1 bytes, more than the limit of %2 bytes").arg(size).arg(limit);
}

bool pathPresent(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool checkPlainPath(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        setError(error, path, QStringLiteral("is a symbolic link; the tool reads and writes only plain files"));
        return false;
    }
    if (info.exists() && !info.isFile()) {
        setError(error, path, QStringLiteral("is not a regular file"));
        return false;
    }
    return true;
}

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error, bool ownerOnly)
{
    // QSaveFile follows a link and replaces its target: refuse links before it opens.
    if (!checkPlainPath(path, error))
        return false;
    QSaveFile file(path);
    auto fail = [&](const QString &why) {
        setError(error, path, why);
        file.cancelWriting();
        return false;
    };
    // Unbuffered: a buffered write that the device cuts short can still commit as a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(file.errorString());
    // A short write is retried once more so the system's reason (device full) is reported.
    for (qint64 written = 0; written < data.size();) {
        const qint64 n = file.write(data.constData() + written, data.size() - written);
        if (n <= 0)
            return fail(file.errorString());
        written += n;
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool readFileBounded(const QString &path, qint64 maxBytes, QByteArray &data, QString *error)
{
    data.clear();
    if (!checkPlainPath(path, error))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, path, file.errorString());
        return false;
    }
    // The size is checked before reading and again by what is read, for a file that grows.
    if (file.size() > maxBytes) {
        setError(error, path, tooLarge(file.size(), maxBytes));
        return false;
    }
    data = file.readAll();
    if (data.size() > maxBytes) {
        setError(error, path, tooLarge(data.size(), maxBytes));
        data.clear();
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        setError(error, path, file.errorString());
        data.clear();
        return false;
    }
    return true;
}
