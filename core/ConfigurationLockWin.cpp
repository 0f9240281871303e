#include "core/ConfigurationLock.h"
#include "core/ConfigurationLockText.h"
#include "core/CoreTexts.h"
#include "text/Message.h"

#include <QFile>
#include <QLockFile>

// QLockFile does not flush its file here, so it costs nothing to keep it.
struct ConfigurationLock::Held
{
    explicit Held(const QString &path) : lock(path) {}
    QLockFile lock;
};

ConfigurationLock::ConfigurationLock() = default;

ConfigurationLock::~ConfigurationLock()
{
    release();
}

bool ConfigurationLock::held() const
{
    return m_held && m_held->lock.isLocked();
}

void ConfigurationLock::release()
{
    if (m_held)
        m_held->lock.unlock();
    m_held.reset();
}

FileResult ConfigurationLock::acquire(const QString &configurationDir, int waitMs)
{
    release();
    if (configurationDir.isEmpty())
        return FileResult::failure(tx(CoreText::NoConfigurationOpen));
    const QString path = configurationLockPath(configurationDir);
    auto held = std::make_unique<Held>(path);
    // Only a holder that has ended leaves a stale lock; a slow one is waited for.
    held->lock.setStaleLockTime(0);
    if (!held->lock.tryLock(waitMs))
        return held->lock.error() == QLockFile::LockFailedError ? lockBusyFailure(configurationDir)
                                                                : lockFileFailure(configurationDir);
    // Every file in a configuration's folder is for its owner alone.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_held = std::move(held);
    return FileResult::success();
}
