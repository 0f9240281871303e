/*
 * Implements the same helpers on the Windows API, where access rights live in a file's DACL and a
 * file can be opened without sharing. Helpers with no Windows counterpart return false with a
 * reason, so a test can skip. ownerOnlyKept makes a probe file with a one-entry DACL and passes it
 * to isOwnerOnlyFile, which shows whether that check means anything on this system.
 */
#include "PlatformFiles.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>
#include <psapi.h>
#include <aclapi.h>
#include <sddl.h>

// QFile::link makes a shell shortcut (.lnk) here, which no file function follows: a real
// link needs CreateSymbolicLinkW, which the system may refuse without developer mode.
bool makeSymbolicLink(const QString &target, const QString &link, QString *why)
{
    // Windows has separate links for files and folders, so a target folder must exist before the
    // link is made; a missing target gets a file link. The second flag lets a user without
    // administrator rights make links in developer mode.
    const DWORD flags = (QFileInfo(target).isDir() ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0)
                        | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    const std::wstring from = QDir::toNativeSeparators(link).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    if (!CreateSymbolicLinkW(from.c_str(), to.c_str(), flags)) {
        *why = QStringLiteral("this system makes no symbolic link (error %1)").arg(GetLastError());
        return false;
    }
    // Wine reports success and makes nothing.
    const DWORD attributes = GetFileAttributesW(from.c_str());
    // GetFileAttributesW describes the link itself and not its target, so a real link shows the
    // reparse point attribute.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        *why = QStringLiteral("this system reports a symbolic link made but makes none");
        return false;
    }
    return true;
}

ExclusiveHold::ExclusiveHold(const QString &path)
{
    // Share mode 0 makes other attempts to open the file for reading or writing fail until the
    // handle is closed. OPEN_EXISTING means that a missing file is not created.
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // INVALID_HANDLE_VALUE is not null, so it is kept out of m_handle; the destructor and held()
    // test only for null.
    if (file != INVALID_HANDLE_VALUE)
        m_handle = file;
}

ExclusiveHold::~ExclusiveHold()
{
    if (m_handle)
        CloseHandle(m_handle);
}

bool ExclusiveHold::held(QString *why) const
{
    // The code is the thread's last error, so ask held() right after construction, before another
    // system call replaces it.
    if (!m_handle)
        *why = QStringLiteral("the file could not be opened without sharing (error %1)").arg(GetLastError());
    return m_handle != nullptr;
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

FileSizeLimit::FileSizeLimit(qint64)
{}

FileSizeLimit::~FileSizeLimit()
{}

// The constructor sets no limit here, so a test must ask this first and skip.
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
    // The peak is in bytes and is rounded down to whole MiB; 0 also stands for a failed query.
    return qint64(counters.PeakWorkingSetSize / (1024 * 1024));
}

// Permission bits say nothing here: every entry of the file's DACL must grant the user.
bool isOwnerOnlyFile(const QString &path, QString *why)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // dacl points into descriptor, so only descriptor is freed, and not before the entries have
    // been read.
    if (GetNamedSecurityInfoW(name.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                              &dacl, nullptr, &descriptor)
        != ERROR_SUCCESS) {
        *why = QStringLiteral("no security information");
        return false;
    }
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    // Holds a TOKEN_USER followed by the SID it points to, so the buffer must outlive the
    // comparisons below; the token itself need not.
    BYTE user[512];
    DWORD size = sizeof user;
    const bool known = token && GetTokenInformation(token, TokenUser, user, size, &size);
    if (token)
        CloseHandle(token);
    // A null DACL lets everyone in and an empty one lets nobody in, so neither counts as
    // owner-only.
    bool alone = known && dacl && dacl->AceCount > 0;
    for (DWORD i = 0; alone && i < dacl->AceCount; ++i) {
        ACE_HEADER *ace = nullptr;
        // Any entry that is not a plain grant to this user ends the loop with false, even a deny
        // entry or a grant to administrators. SidStart is where the SID begins inside the entry.
        alone = GetAce(dacl, i, reinterpret_cast<void **>(&ace)) && ace->AceType == ACCESS_ALLOWED_ACE_TYPE
                && EqualSid(&reinterpret_cast<ACCESS_ALLOWED_ACE *>(ace)->SidStart,
                            reinterpret_cast<TOKEN_USER *>(user)->User.Sid);
    }
    LocalFree(descriptor);
    if (!alone)
        *why = dacl ? QStringLiteral("the DACL grants others too") : QStringLiteral("no DACL: everyone may");
    return alone;
}

// Wine answers every file's DACL from its mode bits, whatever the file was made with.
bool ownerOnlyKept(const QString &folder, QString *why)
{
    HANDLE token = nullptr;
    BYTE user[512];
    DWORD size = sizeof user;
    // Where the probe cannot be prepared the answer is true, so that only a proven loss of the
    // DACL gives a reason to skip.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return true;
    const bool known = GetTokenInformation(token, TokenUser, user, size, &size);
    CloseHandle(token);
    LPWSTR sid = nullptr;
    if (!known || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(user)->User.Sid, &sid))
        return true;
    // P shuts out entries inherited from the folder, and the single A entry gives this user full
    // access (FA), which is just what isOwnerOnlyFile accepts.
    const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
    LocalFree(sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return true;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const QString probe = folder + QStringLiteral("/dacl-probe");
    const std::wstring name = QDir::toNativeSeparators(probe).toStdWString();
    // The attributes count only when the file is created, since an existing file keeps its own
    // DACL; deleting the probe below keeps the next call valid.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    LocalFree(descriptor);
    if (file == INVALID_HANDLE_VALUE)
        return true;
    // The probe was opened without sharing, so DeleteFileW could not remove it while this handle
    // is open.
    CloseHandle(file);
    QString ignored;
    const bool kept = isOwnerOnlyFile(probe, &ignored);
    DeleteFileW(name.c_str());
    if (!kept)
        *why = QStringLiteral("this system does not keep the DACL a file is made with");
    return kept;
}
