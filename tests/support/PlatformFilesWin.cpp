#include "PlatformFiles.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>
#include <psapi.h>

// QFile::link makes a shell shortcut (.lnk) here, which no file function follows: a real
// link needs CreateSymbolicLinkW, which the system may refuse without developer mode.
bool makeSymbolicLink(const QString &target, const QString &link, QString *why)
{
    const DWORD flags = (QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0)
                        | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    const std::wstring from = QDir::toNativeSeparators(link).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (CreateSymbolicLinkW(from.c_str(), to.c_str(), flags))
        return true;
    *why = QStringLiteral("this system makes no symbolic link (error %1)").arg(GetLastError());
    return false;
}

bool makeFifo(const QString &, QString *why)
{
    *why = QStringLiteral("Windows has no FIFO in the file system");
    return false;
}

bool permissionBitsStopWrites(QString *why)
{
    *why = QStringLiteral("Windows keeps write rights in access lists, which permission bits do not set");
    return false;
}

FileSizeLimit::FileSizeLimit(qint64) {}

FileSizeLimit::~FileSizeLimit() {}

bool FileSizeLimit::available(QString *why)
{
    *why = QStringLiteral("Windows has no file size limit (RLIMIT_FSIZE) to make a device look full");
    return false;
}

qint64 peakMemoryMiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return qint64(counters.PeakWorkingSetSize / (1024 * 1024));
}
