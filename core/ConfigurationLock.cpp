/*
 * Gives the lock file's path, words the failures of taking the lock, and runs a change under it.
 * withConfigurationLock takes the lock first and hands back either the lock's failure or the
 * change's own result.
 */
#include "core/ConfigurationLock.h"
#include "core/ConfigurationLockText.h"

#include <QDir>
#include <QLockFile>

QString configurationLockPath(const QString &configurationDir)
{
    return configurationDir + u'/' + ConfigurationLock::fileName();
}

static QString where(const QString &configurationDir)
{
    return QDir::toNativeSeparators(configurationDir) + QStringLiteral(": ");
}

FileResult lockFileFailure(const QString &configurationDir)
{
    return FileResult::failure(where(configurationDir) + QStringLiteral("cannot create the lock file ")
                               + ConfigurationLock::fileName());
}

FileResult lockBusyFailure(const QString &configurationDir)
{
    qint64 pid = 0;
    QString host, app;
    const QString holder =
        QLockFile(configurationLockPath(configurationDir)).getLockInfo(&pid, &host, &app)
            ? QStringLiteral("%1, process %2 on %3")
                  .arg(app.isEmpty() ? QStringLiteral("a program") : app, QString::number(pid), host)
            : QStringLiteral("a process that did not say which");
    return FileResult::failure(where(configurationDir)
                               + QStringLiteral("the configuration is being changed by another "
                                                "process (%1); try again when it has finished")
                                     .arg(holder));
}

FileResult withConfigurationLock(const QString &configurationDir, const std::function<FileResult()> &change)
{
    ConfigurationLock lock;
    // Without the lock, change is not run at all. Afterwards the destructor of lock lets go, on
    // every way out.
    if (const FileResult r = lock.acquire(configurationDir); !r.ok)
        return r;
    return change();
}
