// Whole-file writes on POSIX systems: every step works on descriptors of folders
// opened without following links, so no link placed during a write can redirect it.
#include "base/BaseTexts.h"
#include "base/FilePlatform.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemError(int error = errno)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString linkRefused(const QString &path)
{
    return placedText(path, baseText(BaseText::LinkRefused));
}

QByteArray encoded(const QString &name)
{
    return QFile::encodeName(name);
}

int openComponent(int at, const QByteArray &name)
{
    int fd;
    do
        fd = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
#ifdef O_PATH
    // A folder that may be passed through but not listed still leads on.
    if (fd < 0 && errno == EACCES)
        fd = ::openat(at, name.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
#endif
    return fd;
}

// The mode a new file gets from the umask; read without changing it where the
// system tells it, since changing it races with other threads.
mode_t umaskMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return mode_t(0666 & ~line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const QByteArray &data)
{
    for (qsizetype written = 0; written < data.size();) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

QString folderPart(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

// Plain files directly in the folder, then the folder; anything else keeps it.
void removeFolderContents(int folder)
{
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st
        {};
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(dir);
}

void removeStaleFolder(int at, const char *name)
{
    const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    // A writer that still runs holds its folder.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        removeFolderContents(fd);
        ::unlinkat(at, name, AT_REMOVEDIR);
    }
    ::close(fd);
}

} // namespace

FileResult openPlainFile(const QString &path, QFile &file)
{
    PreparedFile::Handle folder;
    if (const FileResult r = openFolder(folderPart(path), folder); !r.ok)
        return r;
    const QByteArray name = encoded(path.mid(path.lastIndexOf(u'/') + 1));
    // Non-blocking, so that a pipe put there meanwhile is refused rather than waited on.
    int fd;
    do
        fd = ::openat(int(folder.folder), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    const int error = errno;
    closeHandle(folder);
    if (fd < 0 && error == ELOOP)
        return FileResult::failure(placedText(path, baseText(BaseText::LinkRefusedFile)));
    if (fd < 0)
        return FileResult::failure(placedText(path, systemError(error)));
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileResult::failure(placedText(path, baseText(BaseText::NotARegularFile)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return FileResult::failure(placedText(path, file.errorString()));
    }
    return FileResult::success();
}

FileResult makeFolderAt(const PreparedFile::Handle &handle, const QString &name, bool mayExist)
{
    const int dir = int(handle.folder);
    const QByteArray n = encoded(name);
    if (::mkdirat(dir, n.constData(), 0700) != 0) {
        const int error = errno;
        struct stat st
        {};
        if (error == EEXIST && mayExist && ::fstatat(dir, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISDIR(st.st_mode))
            return FileResult::success();
        if (error == EEXIST && ::fstatat(dir, n.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISLNK(st.st_mode))
            return FileResult::failure(baseText(BaseText::LinkRefused));
        return FileResult::failure(systemError(error));
    }
    // A umask may have narrowed it further; the owner keeps full access.
    ::fchmodat(dir, n.constData(), 0700, 0);
    return FileResult::success();
}

FileResult openFolderAt(const PreparedFile::Handle &handle, const QString &name, PreparedFile::Handle &inner,
                        bool hold)
{
    const int fd = openComponent(int(handle.folder), encoded(name));
    if (fd < 0)
        return FileResult::failure(errno == ELOOP || errno == ENOTDIR ? baseText(BaseText::LinkOrNotFolder)
                                                                      : systemError());
    if (hold)
        ::flock(fd, LOCK_EX | LOCK_NB);
    inner.folder = fd;
    inner.folderPath = handle.folderPath + u'/' + name;
    return FileResult::success();
}

namespace {

FileResult renameNoReplace(int fromDir, const QByteArray &from, int toDir, const QByteArray &to)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(fromDir, from.constData(), toDir, to.constData(), RENAME_NOREPLACE) == 0)
        return FileResult::success();
    if (errno != EINVAL && errno != ENOSYS)
        return FileResult::failure(systemError());
#endif
    // Without a no-replace rename: checked first; a rename still never replaces a
    // folder that holds anything.
    struct stat st
    {};
    if (::fstatat(toDir, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return FileResult::failure(systemError(EEXIST));
    if (::renameat(fromDir, from.constData(), toDir, to.constData()) != 0)
        return FileResult::failure(systemError());
    return FileResult::success();
}

// Where two names cannot be exchanged (some network file systems): first moved aside,
// second into its place, the aside one to second's name. An interruption between the
// moves leaves first missing with both whole, never a mix of the two.
FileResult exchangeInSteps(int dir, const QByteArray &first, const QByteArray &second)
{
    const QByteArray aside = encoded(u'.' + temporaryName(QFile::decodeName(first)));
    if (const FileResult r = renameNoReplace(dir, first, dir, aside); !r.ok)
        return r;
    if (::renameat(dir, second.constData(), dir, first.constData()) != 0) {
        const int error = errno;
        ::renameat(dir, aside.constData(), dir, first.constData());
        return FileResult::failure(systemError(error));
    }
    ::renameat(dir, aside.constData(), dir, second.constData());
    return FileResult::success();
}

} // namespace

FileResult renameAt(const PreparedFile::Handle &from, const QString &fromName, const PreparedFile::Handle &to,
                    const QString &toName, bool exchange)
{
    const QByteArray f = encoded(fromName), t = encoded(toName);
    if (!exchange)
        return renameNoReplace(int(from.folder), f, int(to.folder), t);
#ifdef RENAME_EXCHANGE
    if (::renameat2(int(from.folder), f.constData(), int(to.folder), t.constData(), RENAME_EXCHANGE) == 0)
        return FileResult::success();
    if (errno != EINVAL && errno != ENOSYS)
        return FileResult::failure(systemError());
#endif
    return exchangeInSteps(int(from.folder), f, t);
}

QStringList listFolder(const PreparedFile::Handle &handle)
{
    QStringList names;
    const int listFd = ::openat(int(handle.folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return names;
    }
    while (const dirent *entry = ::readdir(dir))
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            names.append(QFile::decodeName(entry->d_name));
    ::closedir(dir);
    return names;
}

void removeFolderAt(const PreparedFile::Handle &handle, const QString &name)
{
    const QByteArray n = encoded(name);
    const int fd =
        ::openat(int(handle.folder), n.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    removeFolderContents(fd);
    ::close(fd);
    ::unlinkat(int(handle.folder), n.constData(), AT_REMOVEDIR);
}

void flushFolder(const PreparedFile::Handle &handle)
{
    ::fsync(int(handle.folder));
}

FileResult openFolder(const QString &folder, PreparedFile::Handle &handle)
{
    handle.folderPath = folder;
    const bool absolute = folder.startsWith(u'/');
    int fd = ::open(absolute ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FileResult::failure(placedText(folder, systemError()));
    QString walked;
    for (const QString &part : folder.split(u'/', Qt::SkipEmptyParts)) {
        walked += (walked.isEmpty() && !absolute ? QString() : QStringLiteral("/")) + part;
        if (part == u".")
            continue;
        const int next = openComponent(fd, encoded(part));
        if (next < 0) {
            const int error = errno;
            struct stat st
            {};
            const bool isLink = ::fstatat(fd, encoded(part).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
                                && S_ISLNK(st.st_mode);
            ::close(fd);
            if (isLink)
                return FileResult::failure(linkRefused(walked));
            return FileResult::failure(placedText(walked, systemError(error)));
        }
        ::close(fd);
        fd = next;
    }
    handle.folder = fd;
    return FileResult::success();
}

FileResult writeTemporary(PreparedFile::Handle &handle, const QString &fileName, const QByteArray &data,
                          bool ownerOnly)
{
    const int dir = int(handle.folder);
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        handle.tempName = temporaryName(fileName);
        fd = ::openat(dir, encoded(handle.tempName).constData(),
                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST && errno != EINTR)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        handle.tempName.clear();
        return FileResult::failure(systemError(error));
    }
    handle.file = fd;
    // Held until the file is in place or removed, so that a cleaner leaves it alone.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // The umask may have narrowed 0600; the owner keeps reading and writing.
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, data) && ::fsync(fd) == 0
                         && (ownerOnly || ::fchmod(fd, umaskMode()) == 0);
    if (!written)
        return FileResult::failure(systemError());
    return FileResult::success();
}

bool linkTemporary(PreparedFile::Handle &handle, const QString &fileName)
{
    const int dir = int(handle.folder);
    const QByteArray name = encoded(fileName);
    // Held before the second name exists: a cleaner takes the same lock first, and
    // the second name keeps the file's old time.
    const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat held
    {};
    if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    for (int attempt = 0; attempt < 16; ++attempt) {
        handle.tempName = temporaryName(fileName);
        const QByteArray temp = encoded(handle.tempName);
        if (::linkat(dir, name.constData(), dir, temp.constData(), 0) == 0) {
            struct stat linked
            {};
            // A file put in fileName's place between the open and the link is not the one held.
            if (::fstatat(dir, temp.constData(), &linked, AT_SYMLINK_NOFOLLOW) == 0
                && linked.st_dev == held.st_dev && linked.st_ino == held.st_ino) {
                handle.file = fd;
                return true;
            }
            ::unlinkat(dir, temp.constData(), 0);
            break;
        }
        if (errno != EEXIST && errno != EINTR)
            break;
    }
    handle.tempName.clear();
    ::close(fd);
    return false;
}

FileResult replaceDestination(PreparedFile::Handle &handle, const QString &fileName, bool flushFolder)
{
    const int dir = int(handle.folder);
    struct stat st
    {};
    if (::fstatat(dir, encoded(fileName).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            return FileResult::failure(baseText(BaseText::LinkRefusedFile));
        if (!S_ISREG(st.st_mode))
            return FileResult::failure(baseText(BaseText::NotARegularFile));
    }
    // A rename replaces a link that appeared meanwhile; it never writes through it.
    if (::renameat(dir, encoded(handle.tempName).constData(), dir, encoded(fileName).constData()) != 0)
        return FileResult::failure(systemError());
    handle.committed = true;
    // Best effort: the file is in place already, and some file systems cannot sync a folder.
    if (flushFolder)
        ::fsync(dir);
    return FileResult::success();
}

void closeHandle(PreparedFile::Handle &handle)
{
    if (handle.folder >= 0 && !handle.tempName.isEmpty() && !handle.committed)
        ::unlinkat(int(handle.folder), encoded(handle.tempName).constData(), 0);
    if (handle.file >= 0)
        ::close(int(handle.file));
    if (handle.folder >= 0)
        ::close(int(handle.folder));
    handle.file = handle.folder = -1;
}

void removeStaleTemporaries(const PreparedFile::Handle &handle, const QDateTime &now)
{
    const int listFd = ::openat(int(handle.folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR *dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    const qint64 before = now.toSecsSinceEpoch() - 60;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!isTemporaryName(name))
            continue;
        struct stat st
        {};
        if (::fstatat(int(handle.folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0
            || qint64(st.st_mtime) >= before)
            continue;
        // A copy or an image pair a killed writer left half-made or unremoved.
        if (S_ISDIR(st.st_mode) && isTemporaryFolderName(name)) {
            removeStaleFolder(int(handle.folder), entry->d_name);
            continue;
        }
        if (!S_ISREG(st.st_mode))
            continue;
        const int fd = ::openat(int(handle.folder), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        // A writer that still runs holds its file.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(int(handle.folder), entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

FileResult makeOwnerOnlyFolder(const QString &path)
{
    if (::mkdir(encoded(path).constData(), 0700) != 0) {
        if (errno == EEXIST)
            return FileResult::success();
        return FileResult::failure(systemError());
    }
    // A umask may have narrowed it further; the owner keeps full access.
    ::chmod(encoded(path).constData(), 0700);
    return FileResult::success();
}

QString pathKind(const QString &path)
{
    struct stat st
    {};
    if (path.isEmpty() || ::lstat(encoded(path).constData(), &st) != 0)
        return {};
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    return S_ISREG(st.st_mode) ? QStringLiteral("file") : QStringLiteral("other");
}

} // namespace platform
