/*
 * Replaces files whole, reads them up to a byte limit and works on folders held open, leaving the
 * system's own calls to the platform functions. A write has two stages: prepareFileAtomic puts the
 * data in a temporary file beside the destination, and commit moves it into place. commitAll adds
 * a way back for a set of files. PreparedFile owns the open folder and its temporary name until
 * commit, discard or destruction, and HeldFolder keeps its folder open through the same type.
 * Failures travel as results, with where putting the path in front.
 */
#include "base/FileWrite.h"

#include "base/BaseTexts.h"
#include "base/FilePlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <functional>

namespace {

QString where(const QString &path, const QString &what)
{
    return placedText(QDir::toNativeSeparators(path), what);
}

// Works on the text alone, without asking the disk: "a.xml" gives ".", "/a.xml" gives "/" and
// "/etc/a.xml" gives "/etc". The root is its own folder, which ends the climb in
// makePrivateFolder.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString fileNameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

// The source is left with an empty handle, so its destructor does not close the folder or remove
// the temporary file under the new owner.
PreparedFile::PreparedFile(PreparedFile &&other) noexcept
    : m_path(std::move(other.m_path)), m_handle(std::exchange(other.m_handle, Handle()))
{}

PreparedFile &PreparedFile::operator=(PreparedFile &&other) noexcept
{
    if (this != &other) {
        discard();
        m_path = std::move(other.m_path);
        m_handle = std::exchange(other.m_handle, Handle());
    }
    return *this;
}

PreparedFile::~PreparedFile()
{
    discard();
}

// Also the end of a successful commit: closeHandle spares a committed file, and the fresh handle
// makes a later commit find nothing prepared.
void PreparedFile::discard()
{
    platform::closeHandle(m_handle);
    m_handle = Handle();
}

FileResult PreparedFile::commit(FolderFlush flush)
{
    if (m_handle.tempName.isEmpty() || m_handle.committed)
        return FileResult::failure(where(m_path, baseText(BaseText::NothingPrepared)));
    const bool flushFolder = flush == FolderFlush::Now;
    fileStep("rename", m_path);
    if (const FileResult r = platform::replaceDestination(m_handle, fileNameOf(m_path), flushFolder); !r.ok)
        return FileResult::failure(where(m_path, r.error));
    discard();
    return FileResult::success();
}

Result<PreparedFile> PreparedFile::openedBeside(const QString &path)
{
    // Checked here so that a set of files is refused before any is written, and
    // again when it is put in place.
    if (const FileResult r = checkPlainPath(path); !r.ok)
        return Result<PreparedFile>::failure(r.error);
    PreparedFile opened;
    opened.m_path = path;
    if (const FileResult r = platform::openFolder(folderOf(path), opened.m_handle); !r.ok)
        return Result<PreparedFile>::failure(r.error);
    return Result<PreparedFile>::success(std::move(opened));
}

Result<PreparedFile> prepareFileAtomic(const QString &path, const QByteArray &data, bool ownerOnly,
                                       const QDateTime &now)
{
    const QString name = fileNameOf(path);
    // Refused before the folder is opened: "dir/" and "dir/.." name no file that could be
    // replaced.
    if (name.isEmpty() || name == u"." || name == u"..")
        return Result<PreparedFile>::failure(where(path, baseText(BaseText::NotAFileName)));
    Result<PreparedFile> opened = PreparedFile::openedBeside(path);
    if (!opened.ok)
        return opened;
    PreparedFile &prepared = opened.value;
    // Leftovers of earlier writers go before this call's own temporary file is made; their age is
    // measured from now, or from the current time when now is invalid.
    platform::removeStaleTemporaries(prepared.m_handle,
                                     now.isValid() ? now : QDateTime::currentDateTimeUtc());
    if (const FileResult r = platform::writeTemporary(prepared.m_handle, name, data, ownerOnly); !r.ok)
        return Result<PreparedFile>::failure(where(path, r.error));
    return opened;
}

// Makes a PreparedFile whose commit puts the present content back. A second name for the same file
// needs no copy; where the platform cannot give one, the bytes are read and written to a temporary
// file, so there a file above maxBytes fails.
Result<PreparedFile> keepPresentFile(const QString &path, qint64 maxBytes, bool ownerOnly)
{
    Result<PreparedFile> kept = PreparedFile::openedBeside(path);
    if (!kept.ok || platform::linkTemporary(kept.value.m_handle, fileNameOf(path)))
        return kept;
    const Result<QByteArray> present = readFileBounded(path, maxBytes);
    if (!present.ok)
        return Result<PreparedFile>::failure(present.error);
    return prepareFileAtomic(path, present.value, ownerOnly);
}

// Commits in order and, at the first failure, puts back what was already replaced. With three
// files whose third commit fails, the second is restored, then the first, and the third's error is
// returned.
FileResult commitAll(std::vector<PreparedFile> &files, qint64 maxBytes, bool ownerOnly)
{
    // How to reverse one finished commit: had says a file was there, and kept then holds its old
    // content; without one, the new file is removed.
    struct Undo
    {
        QString path;
        bool had = false;
        PreparedFile kept;
    };
    std::vector<Undo> done;
    // Goes on after a restore that fails and adds that message to the error, so that the remaining
    // files still get their turn.
    auto undo = [&done](QString error) {
        for (auto it = done.rbegin(); it != done.rend(); ++it)
            if (const FileResult back = it->had ? it->kept.commit() : removePlainFile(it->path); !back.ok)
                error = baseText(BaseText::NotPutBack, {error, back.error});
        return FileResult::failure(error);
    };
    for (PreparedFile &file : files) {
        Undo step{file.path(), pathPresent(file.path()), {}};
        if (step.had) {
            Result<PreparedFile> kept = keepPresentFile(step.path, maxBytes, ownerOnly);
            if (!kept.ok)
                return undo(kept.error);
            step.kept = std::move(kept.value);
        }
        if (const FileResult r = file.commit(); !r.ok)
            return undo(r.error);
        // Recorded after the commit succeeded, so undo leaves the failing file alone. When the
        // whole set succeeds, the kept files go with done, as they were not committed.
        done.push_back(std::move(step));
    }
    return FileResult::success();
}

FileResult writeFileAtomic(const QString &path, const QByteArray &data, bool ownerOnly, const QDateTime &now)
{
    Result<PreparedFile> prepared = prepareFileAtomic(path, data, ownerOnly, now);
    if (!prepared.ok)
        return FileResult::failure(prepared.error);
    return prepared.value.commit();
}

// Resolves links in the folder part and leaves the last name as given, so a link there is still
// seen by checkPlainPath. A folder that does not exist has no canonical path, and the path comes
// back unchanged.
QString userNamedPath(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? path : folder + u'/' + info.fileName();
}

// A path with nothing there counts as success, so undo does not fail over a file already gone.
FileResult removePlainFile(const QString &path)
{
    if (const FileResult r = checkPlainPath(path); !r.ok)
        return r;
    QFile file(path);
    if (file.exists() && !file.remove())
        return FileResult::failure(where(path, file.errorString()));
    return FileResult::success();
}

FileResult makePrivateFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    // The missing tail of the path, created from the top down.
    QStringList missing;
    // Climbs until something exists: with /a present, /a/b/c leaves missing as /a/b, /a/b/c, so
    // that a parent is made before its child.
    for (QString p = clean; !p.isEmpty() && platform::pathKind(p).isEmpty(); p = folderOf(p)) {
        missing.prepend(p);
        if (p == folderOf(p))
            break;
    }
    for (const QString &p : std::as_const(missing))
        if (const FileResult r = platform::makeOwnerOnlyFolder(p); !r.ok)
            return FileResult::failure(where(p, r.error));
    // Looked at after the creation, since the climb stops at anything that exists, be it a link or
    // a file.
    const QString kind = platform::pathKind(clean);
    if (kind == u"link")
        return FileResult::failure(where(clean, baseText(BaseText::LinkRefused)));
    if (kind != u"folder")
        return FileResult::failure(where(clean, baseText(BaseText::NotAFolder)));
    return FileResult::success();
}

QString tooLarge(qint64 size, qint64 limit)
{
    return baseText(BaseText::TooLarge, {QString::number(size), QString::number(limit)});
}

// exists follows a link and is false when its target is gone; isSymLink makes such a link count as
// present.
bool pathPresent(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// An empty kind, nothing at the path, passes: new files are written through this check too.
FileResult checkPlainPath(const QString &path)
{
    const QString kind = platform::pathKind(path);
    if (kind == u"link")
        return FileResult::failure(where(path, baseText(BaseText::LinkRefusedFile)));
    if (!kind.isEmpty() && kind != u"file")
        return FileResult::failure(where(path, baseText(BaseText::NotARegularFile)));
    return FileResult::success();
}

namespace {

// Hands take the file's bytes a chunk at a time, never more than one byte past maxBytes whatever its
// size said: a file can grow between the check and the read, and a device never ends.
FileResult readChunksBounded(QFile &file, qint64 maxBytes,
                             const std::function<void(const char *, qint64)> &take)
{
    const qint64 reported = file.isSequential() ? -1 : file.size();
    if (reported > maxBytes)
        return FileResult::failure(tooLarge(reported, maxBytes));
    qint64 total = 0;
    char chunk[65536];
    while (total <= maxBytes) {
        // One byte past the limit is asked for to tell a full file from a longer one: with
        // maxBytes 10, a file of 10 gives 10 and then 0, while a longer one reaches 11 and is
        // refused.
        const qint64 n = file.read(chunk, qMin<qint64>(sizeof chunk, maxBytes + 1 - total));
        if (n < 0)
            return FileResult::failure(file.errorString());
        if (n == 0)
            break;
        // Chunks are handed on before the total is known to fit, so a caller must drop what it
        // gathered when the result is a failure.
        take(chunk, n);
        total += n;
    }
    if (total > maxBytes) {
        if (reported < 0)
            return FileResult::failure(baseText(BaseText::DeviceTooLarge, {QString::number(maxBytes)}));
        return FileResult::failure(
            baseText(BaseText::GrewTooLarge, {QString::number(reported), QString::number(maxBytes)}));
    }
    return FileResult::success();
}

} // namespace

Result<QByteArray> readOpenFileBounded(QFile &file, qint64 maxBytes)
{
    using R = Result<QByteArray>;
    QByteArray data;
    if (!file.isSequential())
        data.reserve(qMin(maxBytes, file.size()) + 1);
    const FileResult read =
        readChunksBounded(file, maxBytes, [&](const char *bytes, qint64 n) { data.append(bytes, n); });
    return read.ok ? R::success(std::move(data)) : R::failure(read.error);
}

namespace {

// Checked by name first for the plain message, then again on the open file: a link put in place
// between the two is never followed.
FileResult openPlainFileToRead(const QString &path, QFile &file)
{
    if (const FileResult r = checkPlainPath(path); !r.ok)
        return r;
    fileStep("open", path);
    return platform::openPlainFile(path, file);
}

} // namespace

// Hashes chunk by chunk, so the content is not gathered in memory as readFileBounded does.
Result<QByteArray> fileDigestBounded(const QString &path, qint64 maxBytes,
                                     QCryptographicHash::Algorithm algorithm)
{
    QFile file;
    if (const FileResult r = openPlainFileToRead(path, file); !r.ok)
        return Result<QByteArray>::failure(r.error);
    QCryptographicHash hash(algorithm);
    const FileResult read = readChunksBounded(
        file, maxBytes, [&](const char *bytes, qint64 n) { hash.addData(QByteArrayView(bytes, n)); });
    return read.ok ? Result<QByteArray>::success(hash.result())
                   : Result<QByteArray>::failure(where(path, read.error));
}

Result<QByteArray> readFileBounded(const QString &path, qint64 maxBytes)
{
    QFile file;
    if (const FileResult r = openPlainFileToRead(path, file); !r.ok)
        return Result<QByteArray>::failure(r.error);
    Result<QByteArray> read = readOpenFileBounded(file, maxBytes);
    if (!read.ok)
        read.error = where(path, read.error);
    return read;
}

namespace {

FileStepHook &stepHook()
{
    static FileStepHook hook;
    return hook;
}

} // namespace

void setFileStepHook(FileStepHook hook)
{
    stepHook() = std::move(hook);
}

void fileStep(const char *step, const QString &path)
{
    if (stepHook())
        stepHook()(step, path);
}

// The PreparedFile inside serves for its handle: its destructor closes the folder. openFolder
// names the path in its own error, so where is not applied.
Result<HeldFolder> HeldFolder::open(const QString &path)
{
    HeldFolder held;
    held.m_folder.m_path = path;
    if (const FileResult r = platform::openFolder(path, held.m_folder.m_handle); !r.ok)
        return Result<HeldFolder>::failure(r.error);
    return Result<HeldFolder>::success(std::move(held));
}

FileResult HeldFolder::makeFolder(const QString &name, bool mayExist) const
{
    fileStep("mkdir", entryPath(name));
    if (const FileResult r = platform::makeFolderAt(m_folder.m_handle, name, mayExist); !r.ok)
        return FileResult::failure(where(entryPath(name), r.error));
    return FileResult::success();
}

Result<HeldFolder> HeldFolder::openFolder(const QString &name) const
{
    HeldFolder inner;
    inner.m_folder.m_path = entryPath(name);
    if (const FileResult r = platform::openFolderAt(m_folder.m_handle, name, inner.m_folder.m_handle, false);
        !r.ok)
        return Result<HeldFolder>::failure(where(entryPath(name), r.error));
    return Result<HeldFolder>::success(std::move(inner));
}

Result<HeldFolder> HeldFolder::makeTemporaryFolder(const QString &name) const
{
    using R = Result<HeldFolder>;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString temp = u'.' + platform::temporaryName(name);
        fileStep("mkdir", entryPath(temp));
        const FileResult made = platform::makeFolderAt(m_folder.m_handle, temp, false);
        // Nothing at that name means the failure has another cause, which a new name would not
        // cure; otherwise the name was taken and another is tried, up to 16 in all.
        if (!made.ok && platform::pathKind(entryPath(temp)).isEmpty())
            return R::failure(where(entryPath(temp), made.error));
        if (!made.ok)
            continue; // taken by another writer meanwhile
        HeldFolder inner;
        inner.m_folder.m_path = entryPath(temp);
        if (const FileResult r =
                platform::openFolderAt(m_folder.m_handle, temp, inner.m_folder.m_handle, true);
            !r.ok) {
            // This call made the folder, so it is not left behind when it cannot be opened.
            platform::removeFolderAt(m_folder.m_handle, temp);
            return R::failure(where(entryPath(temp), r.error));
        }
        return R::success(std::move(inner));
    }
    return R::failure(where(path(), baseText(BaseText::NoTemporaryName)));
}

FileResult HeldFolder::rename(const QString &from, const QString &to) const
{
    fileStep("rename", entryPath(to));
    if (const FileResult r = platform::renameAt(m_folder.m_handle, from, m_folder.m_handle, to, false); !r.ok)
        return FileResult::failure(where(entryPath(to), r.error));
    return FileResult::success();
}

FileResult HeldFolder::exchange(const QString &first, const QString &second) const
{
    fileStep("exchange", entryPath(first));
    if (const FileResult r = platform::renameAt(m_folder.m_handle, first, m_folder.m_handle, second, true);
        !r.ok)
        return FileResult::failure(where(entryPath(first), r.error));
    return FileResult::success();
}

// Both folders are reached through their open handles; the entry keeps its name, and an error
// names the place it was to go.
FileResult HeldFolder::moveInto(const QString &name, const HeldFolder &other) const
{
    fileStep("rename", other.entryPath(name));
    if (const FileResult r =
            platform::renameAt(m_folder.m_handle, name, other.m_folder.m_handle, name, false);
        !r.ok)
        return FileResult::failure(where(other.entryPath(name), r.error));
    return FileResult::success();
}

QStringList HeldFolder::entries() const
{
    return platform::listFolder(m_folder.m_handle);
}

void HeldFolder::removeFolder(const QString &name) const
{
    fileStep("rmdir", entryPath(name));
    platform::removeFolderAt(m_folder.m_handle, name);
}

void HeldFolder::removeStaleTemporaries(const QDateTime &now) const
{
    platform::removeStaleTemporaries(m_folder.m_handle,
                                     now.isValid() ? now : QDateTime::currentDateTimeUtc());
}

void HeldFolder::flush() const
{
    platform::flushFolder(m_folder.m_handle);
}

// Folders carry a dot in front of the file pattern: ".data.x7Kq2P.part" passes, "data.x7Kq2P.part"
// does not.
bool isTemporaryFolderName(const QString &fileName)
{
    return fileName.startsWith(u'.') && isTemporaryName(fileName.mid(1));
}

QString platform::temporaryName(const QString &fileName)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString tag;
    // sizeof counts the closing zero byte, hence minus one: bounded gives 0 to 61 for the 62
    // letters and digits. The form must match isTemporaryName, which recognises these names.
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
    return fileName + u'.' + tag + QStringLiteral(".part");
}

bool isTemporaryName(const QString &fileName)
{
    // "<name>.XXXXXX.part"
    constexpr qsizetype kTail = 1 + 6 + 5;
    // At least one character must come before the 12 of the tail: "a.x7Kq2P.part" has 13 and
    // passes, with its dot expected at 1.
    if (fileName.size() <= kTail || !fileName.endsWith(QLatin1String(".part")))
        return false;
    const qsizetype dot = fileName.size() - kTail;
    if (fileName[dot] != u'.')
        return false;
    for (qsizetype i = dot + 1; i < dot + 7; ++i)
        if (!(fileName[i].isLetterOrNumber() && fileName[i].unicode() < 128))
            return false;
    return true;
}
