#include "core/ConfigurationLock.h"
#include "core/ConfigurationLockText.h"
#include "core/CoreTexts.h"
#include "text/Message.h"

#include "base/FileWrite.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The lock is the flock on an open file, not the file: the kernel drops it when the
// holder ends, so a file a killed holder left is free to take. Nothing is flushed: a
// lock means something only while its holder runs. The file is made and removed in
// the configuration's folder as opened, so a link put at its path is never followed.
struct ConfigurationLock::Held
{
    HeldFolder folder;
    int fd = -1;
};

namespace {

// The lines an older version's lock (QLockFile) writes and reads: pid, program,
// host, machine and boot. With them it sees a live holder in ours and waits, and
// ours names it.
QByteArray holderInfo()
{
    const QString program = QCoreApplication::instance()
                                ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                : QString();
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program.toUtf8() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

// A holder that let go between our open and our flock removed the file we locked;
// the lock is then on a name nobody else sees.
const QByteArray kName = QFile::encodeName(ConfigurationLock::fileName());

bool stillAtPath(int fd, int folder)
{
    struct stat locked = {};
    struct stat named = {};
    return ::fstat(fd, &locked) == 0 && ::fstatat(folder, kName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
           && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

enum class Take { Taken, Busy, Failed, Moved };

// One try: open or create the file (never through a link), lock it, check it is
// still the one at the path.
Take tryTake(int folder, int &fd)
{
    fd = ::openat(folder, kName.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Take::Failed;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Take::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK || error == EINTR ? Take::Busy : Take::Failed;
    }
    if (!stillAtPath(fd, folder)) {
        ::close(fd);
        return Take::Moved;
    }
    // Every file in a configuration's folder is for its owner alone, whatever the umask.
    if ((st.st_mode & 07777) != 0600)
        (void)::fchmod(fd, 0600);
    return Take::Taken;
}

} // namespace

ConfigurationLock::ConfigurationLock() = default;

ConfigurationLock::~ConfigurationLock()
{
    release();
}

bool ConfigurationLock::held() const
{
    return m_held != nullptr;
}

void ConfigurationLock::release()
{
    if (!m_held)
        return;
    // Removed while still locked, so that it cannot take a new holder's file with it;
    // and only if it is still ours.
    const int folder = int(m_held->folder.descriptor());
    if (stillAtPath(m_held->fd, folder))
        ::unlinkat(folder, kName.constData(), 0);
    ::close(m_held->fd);
    m_held.reset();
}

FileResult ConfigurationLock::acquire(const QString &configurationDir, int waitMs)
{
    release();
    if (configurationDir.isEmpty())
        return FileResult::failure(tx(CoreText::NoConfigurationOpen));
    Result<HeldFolder> folder = HeldFolder::open(configurationDir);
    if (!folder.ok)
        return FileResult::failure(folder.error);
    const QDeadlineTimer deadline(waitMs);
    int fd = -1;
    int moved = 0;
    for (;;) {
        fileStep("open", configurationLockPath(configurationDir));
        const Take take = tryTake(int(folder.value.descriptor()), fd);
        if (take == Take::Taken)
            break;
        // So many holders cannot come and go between two calls: the file system
        // does not keep a file's identity, and the lock would never hold there.
        if (take == Take::Failed || (take == Take::Moved && ++moved > 100))
            return lockFileFailure(configurationDir);
        if (take == Take::Busy) {
            if (deadline.hasExpired())
                return lockBusyFailure(configurationDir);
            QThread::msleep(std::clamp<qint64>(deadline.isForever() ? 5 : deadline.remainingTime(), 1, 5));
        }
    }
    // The info only names the holder; the flock is the lock, so a full disk that
    // leaves it out does not undo it.
    QFile info;
    if (info.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
        && info.resize(0))
        (void)info.write(holderInfo());
    m_held = std::make_unique<Held>(Held{std::move(folder.value), fd});
    return FileResult::success();
}
