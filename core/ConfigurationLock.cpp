#include "core/ConfigurationLock.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

ConfigurationLock::ConfigurationLock() = default;

ConfigurationLock::~ConfigurationLock()
{
    release();
}

bool ConfigurationLock::held() const
{
    return m_lock && m_lock->isLocked();
}

void ConfigurationLock::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

FileResult ConfigurationLock::acquire(const QString &configurationDir, int waitMs)
{
    release();
    if (configurationDir.isEmpty())
        return FileResult::failure(QStringLiteral("No configuration is open."));
    const QString path = configurationDir + u'/' + fileName();
    auto lock = std::make_unique<QLockFile>(path);
    // Only a holder that has ended leaves a stale lock; a slow one is waited for.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(waitMs)) {
        const QString where = QDir::toNativeSeparators(configurationDir) + QStringLiteral(": ");
        if (lock->error() != QLockFile::LockFailedError)
            return FileResult::failure(where + QStringLiteral("cannot create the lock file ") + fileName());
        qint64 pid = 0;
        QString host, app;
        const QString holder =
            lock->getLockInfo(&pid, &host, &app)
                ? QStringLiteral("%1, process %2 on %3")
                      .arg(app.isEmpty() ? QStringLiteral("a program") : app, QString::number(pid), host)
                : QStringLiteral("a process that did not say which");
        return FileResult::failure(where
                                   + QStringLiteral("the configuration is being changed by another "
                                                    "process (%1); try again when it has finished")
                                         .arg(holder));
    }
    // Every file in a configuration's folder is for its owner alone.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_lock = std::move(lock);
    return FileResult::success();
}

FileResult withConfigurationLock(const QString &configurationDir, const std::function<FileResult()> &change)
{
    ConfigurationLock lock;
    if (const FileResult r = lock.acquire(configurationDir); !r.ok)
        return r;
    return change();
}
