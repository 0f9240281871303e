/*
 * Runs a change under a configuration's lock and words the failures the platform code returns when
 * it cannot take that lock.
 */
#include "core/ConfigurationLock.h"
#include "core/ConfigurationLockText.h"
#include "core/CoreTexts.h"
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
    return failureAt(configurationDir, tx(CoreText::NoLockFile, {ConfigurationLock::fileName()}));
}

FileResult lockBusyFailure(const QString &configurationDir)
{
    // The QLockFile here only reads what the holder wrote and takes no lock; when that cannot be
    // read, the message names an unknown holder.
    qint64 pid = 0;
    QString host, app;
    const QString holder = QLockFile(configurationLockPath(configurationDir)).getLockInfo(&pid, &host, &app)
                               ? tx(CoreText::LockHolder, {app.isEmpty() ? tx(CoreText::AProgram) : app,
                                                           QString::number(pid), host})
                               : tx(CoreText::UnknownHolder);
    return failureAt(configurationDir, tx(CoreText::LockBusy, {holder}));
}

FileResult withConfigurationLock(const QString &configurationDir, const std::function<FileResult()> &change)
{
    // Released by its destructor once change has returned, so change must not take the same
    // configuration's lock itself.
    ConfigurationLock lock;
    if (const FileResult r = lock.acquire(configurationDir); !r.ok)
        return r;
    return change();
}
