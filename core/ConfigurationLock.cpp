#include "core/ConfigurationLock.h"
#include "core/ConfigurationLockText.h"
#include "text/Message.h"

#include <QDir>
#include <QLockFile>

QString configurationLockPath(const QString &configurationDir)
{
    return configurationDir + u'/' + ConfigurationLock::fileName();
}

static FileResult failureAt(const QString &configurationDir, const QString &what)
{
    return FileResult::failure(placedText(QDir::toNativeSeparators(configurationDir), what));
}

FileResult lockFileFailure(const QString &configurationDir)
{
    return failureAt(configurationDir, tx(2084, {ConfigurationLock::fileName()}));
}

FileResult lockBusyFailure(const QString &configurationDir)
{
    qint64 pid = 0;
    QString host, app;
    const QString holder = QLockFile(configurationLockPath(configurationDir)).getLockInfo(&pid, &host, &app)
                               ? tx(2085, {app.isEmpty() ? tx(2086) : app, QString::number(pid), host})
                               : tx(2087);
    return failureAt(configurationDir, tx(2088, {holder}));
}

FileResult withConfigurationLock(const QString &configurationDir, const std::function<FileResult()> &change)
{
    ConfigurationLock lock;
    if (const FileResult r = lock.acquire(configurationDir); !r.ok)
        return r;
    return change();
}
