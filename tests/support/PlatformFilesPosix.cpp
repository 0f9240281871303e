/*
 * Implements the file-system helpers on POSIX calls, where links, FIFOs and size limits exist but
 * exclusive opening does not. A helper that returns false leaves its reason in why, which the
 * caller must supply. FileSizeLimit changes the whole process, so it affects every regular file
 * written while it lives.
 */
#include "PlatformFiles.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

bool makeSymbolicLink(const QString &target, const QString &link, QString *why)
{
    if (QFile::link(target, link))
        return true;
    *why = QStringLiteral("no link made: ") + link;
    return false;
}

ExclusiveHold::ExclusiveHold(const QString &)
{}

ExclusiveHold::~ExclusiveHold()
{}

bool ExclusiveHold::held(QString *why) const
{
    *why = QStringLiteral("POSIX has no lock that stops another process opening a file");
    return false;
}

bool makeFifo(const QString &path, QString *why)
{
    if (mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
        return true;
    *why = QStringLiteral("no FIFO made: ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool permissionBitsStopWrites(QString *why)
{
    // Root passes permission checks whatever the mode bits say, so a test that relies on them
    // would see its write succeed.
    if (geteuid() != 0)
        return true;
    *why = QStringLiteral("permission bits do not stop root");
    return false;
}

// Beyond the limit a write fails with EFBIG instead of raising SIGXFSZ.
FileSizeLimit::FileSizeLimit(qint64 limit)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    m_saved[0] = saved.rlim_cur;
    m_saved[1] = saved.rlim_max;
    rlimit l = saved;
    // Only the soft limit is lowered: a process without privileges may raise it again up to the
    // hard limit, which the destructor depends on.
    l.rlim_cur = rlim_t(limit);
    setrlimit(RLIMIT_FSIZE, &l);
}

FileSizeLimit::~FileSizeLimit()
{
    // Puts back the limits found by the constructor, so nested objects must end in reverse order.
    const rlimit saved{rlim_t(m_saved[0]), rlim_t(m_saved[1])};
    setrlimit(RLIMIT_FSIZE, &saved);
}

bool FileSizeLimit::available(QString *)
{
    return true;
}

qint64 peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux counts ru_maxrss in KiB, so 204800 gives 200.
    return usage.ru_maxrss / 1024;
}

bool isOwnerOnlyFile(const QString &path, QString *why)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                      | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions mode = QFile::permissions(path);
    // Mode 0600 passes and 0640 fails. A missing file has no permissions at all and fails on the
    // owner's read bit.
    if ((mode & QFile::ReadOwner) && !(mode & others))
        return true;
    *why = QStringLiteral("mode %1").arg(uint(mode), 0, 16);
    return false;
}

bool ownerOnlyKept(const QString &, QString *)
{
    return true;
}
