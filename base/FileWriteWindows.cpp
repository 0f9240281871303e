// Whole-file writes on Windows: reparse points (links, junctions) are refused on the
// way and at the destination, each folder on the way is held open so that it cannot
// be renamed or replaced meanwhile, and owner-only files get a DACL for the user alone.
#include "base/BaseTexts.h"
#include "base/FilePlatform.h"

#include <QDir>
#include <QFile>

#include <memory>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sddl.h>

namespace platform {

namespace {

// Fully qualified, with '/': a path from the current drive's root ("/work") gets its drive.
QString fullPath(const QString &path)
{
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    std::wstring full(MAX_PATH, L'\0');
    DWORD size = GetFullPathNameW(native.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (size >= full.size()) {
        full.resize(size);
        size = GetFullPathNameW(native.c_str(), DWORD(full.size()), full.data(), nullptr);
    }
    if (size == 0 || size >= full.size())
        return QDir::cleanPath(QDir(path).absolutePath());
    full.resize(size);
    return QDir::cleanPath(QDir::fromNativeSeparators(QString::fromStdWString(full)));
}

// The \\?\ form reaches past MAX_PATH (260 characters): a configuration's name of about 190
// under AppData would pass it.
std::wstring wide(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1String("\\\\?\\")) || native.startsWith(QLatin1String("\\\\.\\")))
        return native.toStdWString();
    const QString full = QDir::toNativeSeparators(fullPath(path));
    if (full.startsWith(QLatin1String("\\\\")))
        return (QStringLiteral("\\\\?\\UNC\\") + full.mid(2)).toStdWString();
    return (QStringLiteral("\\\\?\\") + full).toStdWString();
}

QString systemError(DWORD error = GetLastError())
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = n ? QString::fromWCharArray(text, int(n)).trimmed()
                        : baseText(BaseText::SystemError, {QString::number(error)});
    LocalFree(text);
    return message;
}

QString linkRefused(const QString &path)
{
    return placedText(QDir::toNativeSeparators(path), baseText(BaseText::ReparseRefused));
}

// A security descriptor that grants the current user alone full access.
struct OwnerOnly
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};

    // inheritable: for a folder, so that what other code makes inside it without a list of
    // its own (the history's objects) is the owner's alone too.
    explicit OwnerOnly(bool inheritable = false)
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        auto buffer = std::make_unique<BYTE[]>(size);
        LPWSTR sid = nullptr;
        if (GetTokenInformation(token, TokenUser, buffer.get(), size, &size)
            && ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.get())->User.Sid, &sid)) {
            // Protected (P): nothing inherited from the folder widens it.
            const std::wstring sddl =
                std::wstring(inheritable ? L"D:P(A;OICI;FA;;;" : L"D:P(A;;FA;;;") + sid + L")";
            if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                     &descriptor, nullptr))
                attributes.lpSecurityDescriptor = descriptor;
            LocalFree(sid);
        }
        CloseHandle(token);
    }
    ~OwnerOnly()
    {
        if (descriptor)
            LocalFree(descriptor);
    }
    bool valid() const { return descriptor != nullptr; }
};

QString inFolder(const PreparedFile::Handle &handle, const QString &name)
{
    // A drive's root ("C:/") already ends in the separator.
    return (handle.folderPath.endsWith(u'/') ? handle.folderPath : handle.folderPath + u'/') + name;
}

QString parentOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral(".") : path.left(slash);
}

// Plain files directly in the folder, then the folder; anything else keeps it.
void removeFolderByPath(const QString &folder)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wide(folder + QStringLiteral("/*")).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
                DeleteFileW(wide(folder + u'/' + QString::fromWCharArray(found.cFileName)).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(wide(folder).c_str());
}

} // namespace

FileResult openPlainFile(const QString &path, QFile &file)
{
    PreparedFile::Handle folder;
    if (const FileResult r = openFolder(parentOf(path), folder); !r.ok)
        return r;
    // Opened as the reparse point itself, never its target; the folders on the way
    // stay held until the file is open.
    HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    const DWORD error = GetLastError();
    closeHandle(folder);
    if (h == INVALID_HANDLE_VALUE)
        return FileResult::failure(placedText(QDir::toNativeSeparators(path), systemError(error)));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        return FileResult::failure(
            placedText(QDir::toNativeSeparators(path), baseText(BaseText::NotARegularFile)));
    }
    const int fd = _open_osfhandle(intptr_t(h), _O_RDONLY);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd < 0)
            CloseHandle(h);
        else
            _close(fd);
        return FileResult::failure(
            placedText(QDir::toNativeSeparators(path), baseText(BaseText::CannotOpen)));
    }
    return FileResult::success();
}

// Windows works by path; the folder's path cannot change meanwhile, since openFolder
// holds every folder on the way open without delete sharing.
FileResult makeFolderAt(const PreparedFile::Handle &handle, const QString &name, bool mayExist)
{
    const QString path = inFolder(handle, name);
    OwnerOnly security;
    if (!security.valid())
        return FileResult::failure(baseText(BaseText::NoOwnerFolder, {systemError()}));
    if (CreateDirectoryW(wide(path).c_str(), &security.attributes))
        return FileResult::success();
    const DWORD error = GetLastError();
    const QString kind = pathKind(path);
    if (kind == u"link")
        return FileResult::failure(baseText(BaseText::ReparseRefused));
    if (error == ERROR_ALREADY_EXISTS && mayExist && kind == u"folder")
        return FileResult::success();
    return FileResult::failure(systemError(error));
}

// Held with delete sharing, so that the folder itself can still be renamed (into
// place, or aside), but opened first so that a cleaner's delete of it fails meanwhile.
FileResult openFolderAt(const PreparedFile::Handle &handle, const QString &name, PreparedFile::Handle &inner,
                        bool)
{
    inner.folderPath = inFolder(handle, name);
    HANDLE h = CreateFileW(wide(inner.folderPath).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FileResult::failure(systemError());
    inner.above.append(qintptr(h));
    return FileResult::success();
}

// There is no exchange of two names on Windows: first is moved aside under a
// temporary name, second into its place, and the aside one to second's name. An
// interruption between the moves leaves first missing with both folders whole, never
// a mix of the two.
FileResult renameAt(const PreparedFile::Handle &from, const QString &fromName, const PreparedFile::Handle &to,
                    const QString &toName, bool exchange)
{
    const std::wstring f = wide(inFolder(from, fromName)), t = wide(inFolder(to, toName));
    if (!exchange)
        return MoveFileExW(f.c_str(), t.c_str(), MOVEFILE_WRITE_THROUGH) ? FileResult::success()
                                                                         : FileResult::failure(systemError());
    const std::wstring aside = wide(inFolder(from, u'.' + temporaryName(fromName)));
    if (!MoveFileExW(f.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH))
        return FileResult::failure(systemError());
    if (!MoveFileExW(t.c_str(), f.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        MoveFileExW(aside.c_str(), f.c_str(), MOVEFILE_WRITE_THROUGH);
        return FileResult::failure(systemError(error));
    }
    MoveFileExW(aside.c_str(), t.c_str(), MOVEFILE_WRITE_THROUGH);
    return FileResult::success();
}

QStringList listFolder(const PreparedFile::Handle &handle)
{
    QStringList names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wide(inFolder(handle, QStringLiteral("*"))).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        if (name != u"." && name != u"..")
            names.append(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

void removeFolderAt(const PreparedFile::Handle &handle, const QString &name)
{
    removeFolderByPath(inFolder(handle, name));
}

// Every move writes through.
void flushFolder(const PreparedFile::Handle &)
{}

FileResult openFolder(const QString &folder, PreparedFile::Handle &handle)
{
    const QString absolute = fullPath(folder);
    handle.folderPath = absolute;
    // Every folder on the way stays open without FILE_SHARE_DELETE until the write
    // ends, so that none of them can be renamed or swapped for a link meanwhile.
    const QStringList parts = absolute.split(u'/', Qt::SkipEmptyParts);
    const bool share = absolute.startsWith(QLatin1String("//"));
    QString walked = share ? QStringLiteral("/") : QString();
    auto fail = [&](const QString &why) {
        for (qintptr h : std::as_const(handle.above))
            CloseHandle(HANDLE(h));
        handle.above.clear();
        return FileResult::failure(why);
    };
    for (int i = 0; i < parts.size(); ++i) {
        walked += (i == 0 && !share ? QString() : QStringLiteral("/")) + parts[i];
        // The drive ("C:") and a share's server and name are no folders to check.
        if ((i == 0 && !share && walked.endsWith(u':')) || (share && i < 2))
            continue;
        HANDLE next = CreateFileW(wide(walked).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (next == INVALID_HANDLE_VALUE)
            return fail(placedText(QDir::toNativeSeparators(walked), systemError()));
        handle.above.append(qintptr(next));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(next, &info)
            || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return fail(linkRefused(walked));
        if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            return fail(placedText(QDir::toNativeSeparators(walked), baseText(BaseText::NotAFolder)));
    }
    return FileResult::success();
}

FileResult writeTemporary(PreparedFile::Handle &handle, const QString &fileName, const QByteArray &data,
                          bool ownerOnly)
{
    OwnerOnly security;
    if (ownerOnly && !security.valid())
        return FileResult::failure(baseText(BaseText::NoOwnerFile, {systemError()}));
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 16; ++attempt) {
        handle.tempName = temporaryName(fileName);
        // CREATE_NEW never opens what is there, a link included; no sharing keeps
        // a cleaner from removing it while it is written.
        file = CreateFileW(wide(inFolder(handle, handle.tempName)).c_str(), GENERIC_WRITE, 0,
                           ownerOnly ? &security.attributes : nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        handle.tempName.clear();
        return FileResult::failure(systemError(error));
    }
    for (qsizetype written = 0; written < data.size();) {
        const DWORD chunk = DWORD(qMin<qsizetype>(data.size() - written, 1 << 30));
        DWORD n = 0;
        if (!WriteFile(file, data.constData() + written, chunk, &n, nullptr) || n == 0) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            return FileResult::failure(systemError(error));
        }
        written += n;
    }
    const bool flushed = FlushFileBuffers(file);
    const DWORD error = GetLastError();
    // Closed here: a file still open cannot be moved into place.
    CloseHandle(file);
    if (!flushed)
        return FileResult::failure(systemError(error));
    return FileResult::success();
}

// Kept files are copies here.
bool linkTemporary(PreparedFile::Handle &, const QString &)
{
    return false;
}

// Every move writes through; there is no folder to flush apart from it.
FileResult replaceDestination(PreparedFile::Handle &handle, const QString &fileName, bool)
{
    const std::wstring target = wide(inFolder(handle, fileName));
    const std::wstring temp = wide(inFolder(handle, handle.tempName));
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return FileResult::failure(baseText(BaseText::ReparseRefusedFile));
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            return FileResult::failure(baseText(BaseText::NotARegularFile));
    }
    // MoveFileExW keeps the new file's own security (owner-only stays owner-only)
    // and replaces a link itself, never its target.
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return FileResult::failure(systemError());
    handle.committed = true;
    return FileResult::success();
}

void closeHandle(PreparedFile::Handle &handle)
{
    if (!handle.tempName.isEmpty() && !handle.committed && !handle.folderPath.isEmpty())
        DeleteFileW(wide(inFolder(handle, handle.tempName)).c_str());
    if (handle.file != -1)
        CloseHandle(HANDLE(handle.file));
    for (qintptr h : std::as_const(handle.above))
        CloseHandle(HANDLE(h));
    handle.above.clear();
    handle.file = handle.folder = -1;
}

void removeStaleTemporaries(const PreparedFile::Handle &handle, const QDateTime &now)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(wide(inFolder(handle, QStringLiteral("*.part"))).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // FILETIME counts 100 ns steps since 1601.
    const qint64 epochOffset = 11644473600LL;
    const qint64 before = now.toSecsSinceEpoch() - 60;
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        const bool folder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        if (!isTemporaryName(name) || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            || (folder && !isTemporaryFolderName(name)))
            continue;
        const qint64 written =
            ((qint64(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime)
                / 10000000
            - epochOffset;
        // A writer that still runs has its file open without sharing: the delete fails.
        // A running writer holds its folder open: removing it fails.
        if (written < before && folder)
            removeFolderByPath(inFolder(handle, name));
        else if (written < before)
            DeleteFileW(wide(inFolder(handle, name)).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

FileResult makeOwnerOnlyFolder(const QString &path)
{
    OwnerOnly security(true);
    if (!security.valid())
        return FileResult::failure(baseText(BaseText::NoOwnerFolder, {systemError()}));
    if (!CreateDirectoryW(wide(path).c_str(), &security.attributes) && GetLastError() != ERROR_ALREADY_EXISTS)
        return FileResult::failure(systemError());
    return FileResult::success();
}

QString pathKind(const QString &path)
{
    if (path.isEmpty())
        return {};
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {};
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return QStringLiteral("link");
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return QStringLiteral("folder");
    return (attributes & FILE_ATTRIBUTE_DEVICE) ? QStringLiteral("other") : QStringLiteral("file");
}

} // namespace platform
