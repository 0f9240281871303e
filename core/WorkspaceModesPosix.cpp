#include "core/WorkspaceModes.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kOthers = S_IRWXG | S_IRWXO;

// Closes the descriptor when it goes out of scope.
struct Fd
{
    int fd;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Entries are changed through a descriptor, not by path, so that a link put in place after
// the look is never followed. Only plain files and folders are opened: opening a device may
// act on it.
int openEntry(int dirFd, const char *name, int flags)
{
    struct stat st;
    if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0
        || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return -1;
    return ::openat(dirFd, name, flags | O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
}

// Closes the open entry to the group and to others when it is the owner's, of the kind wanted
// and open to them; whether it did.
bool tighten(int fd, mode_t kind)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || (st.st_mode & S_IFMT) != kind || st.st_uid != ::geteuid()
        || (st.st_mode & kOthers) == 0)
        return false;
    return ::fchmod(fd, st.st_mode & 07777 & ~kOthers) == 0;
}

template<typename Visit>
void forEachEntry(int dirFd, Visit visit)
{
    DIR *dir = ::fdopendir(openEntry(dirFd, ".", O_DIRECTORY));
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir))
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            visit(entry->d_name);
    ::closedir(dir);
}

void tightenFolder(int fd, TightenedModes &t)
{
    if (tighten(fd, S_IFDIR))
        ++t.folders;
}

// A configuration's folder or its bin: the folder and its plain files.
void tightenConfigurationFolder(int fd, bool withBin, TightenedModes &t)
{
    tightenFolder(fd, t);
    forEachEntry(fd, [&](const char *name) {
        const bool bin = withBin && qstrcmp(name, "bin") == 0;
        const Fd entry{openEntry(fd, name, bin ? O_DIRECTORY : 0)};
        if (entry.fd < 0)
            return;
        if (bin)
            tightenConfigurationFolder(entry.fd, false, t);
        else if (tighten(entry.fd, S_IFREG))
            ++t.files;
    });
}

} // namespace

TightenedModes tightenWorkspaceModes(const QString &appDir)
{
    TightenedModes t;
    // appDir is taken as found, links on the way to it included, as the start-up takes it.
    const Fd app{::open(QFile::encodeName(appDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (app.fd < 0)
        return t;
    for (const char *name : {"MASTER", "LANGUAGE"}) {
        const Fd folder{openEntry(app.fd, name, O_DIRECTORY)};
        if (folder.fd >= 0)
            tightenFolder(folder.fd, t);
    }
    const Fd projects{openEntry(app.fd, "PROJECTS", O_DIRECTORY)};
    if (projects.fd < 0)
        return t;
    tightenFolder(projects.fd, t);
    forEachEntry(projects.fd, [&](const char *name) {
        const Fd configuration{openEntry(projects.fd, name, O_DIRECTORY)};
        if (configuration.fd >= 0)
            tightenConfigurationFolder(configuration.fd, true, t);
    });
    return t;
}
