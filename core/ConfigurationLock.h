#pragma once

#include "base/Result.h"

#include <functional>
#include <memory>

// An advisory lock on one configuration, held while its files are read, changed
// and written back, so that two processes (two imports, an import and an editor's
// OK) never lose one another's change. Reads need none. Not reentrant: a holder
// that asks again waits for itself.
class ConfigurationLock
{
public:
    static constexpr int DefaultWaitMs = 10000;

    ConfigurationLock();
    ~ConfigurationLock();
    ConfigurationLock(const ConfigurationLock &) = delete;
    ConfigurationLock &operator=(const ConfigurationLock &) = delete;

    // Waits up to waitMs while another process holds it, then fails naming that process.
    FileResult acquire(const QString &configurationDir, int waitMs = DefaultWaitMs);
    void release();
    bool held() const;

    // The lock file in the configuration's folder.
    static QString fileName() { return QStringLiteral(".configuration.lock"); }

private:
    struct Held; // what the platform keeps while the lock is held
    std::unique_ptr<Held> m_held;
};

// Runs change while holding the lock of the configuration in configurationDir.
FileResult withConfigurationLock(const QString &configurationDir, const std::function<FileResult()> &change);
