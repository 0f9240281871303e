#include "core/FileWrite.h"

#include <QDir>
#include <QSaveFile>

bool writeFileAtomic(const QString &path, const QByteArray &data, QString *error, bool ownerOnly)
{
    QSaveFile file(path);
    auto fail = [&](const QString &why) {
        if (error)
            *error = QDir::toNativeSeparators(path) + ": " + why;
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
