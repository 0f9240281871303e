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
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (ownerOnly && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return fail(file.errorString());
    if (file.write(data) != data.size())
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
