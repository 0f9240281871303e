#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QFile;

// A file written in full beside its destination (in a temporary file of the same
// folder, owner-only before its first byte, flushed to the device) that is not yet
// in place. commit() replaces the destination in one step; a PreparedFile dropped
// uncommitted removes its temporary file. Preparing several and committing them
// only when all are written keeps a set of files from being half new.
class PreparedFile
{
public:
    PreparedFile() = default;
    PreparedFile(PreparedFile &&other) noexcept;
    PreparedFile &operator=(PreparedFile &&other) noexcept;
    PreparedFile(const PreparedFile &) = delete;
    PreparedFile &operator=(const PreparedFile &) = delete;
    ~PreparedFile();

    // Refuses a destination that has become a link or something other than a
    // regular file since it was prepared; a rename never follows a link. The
    // folder is flushed after the rename, so the new file survives a power cut;
    // WithNextCommit leaves that to the next commit into the same folder, whose
    // one flush covers both (until then this replacement may be lost).
    enum class FolderFlush { Now, WithNextCommit };
    FileResult commit(FolderFlush flush = FolderFlush::Now);
    const QString &path() const { return m_path; }

    // The platform's part: the folder kept open and the temporary file's name.
    struct Handle
    {
        QString folderPath;
        qintptr folder = -1; // descriptor or handle, held from opening to closing
        qintptr file = -1; // the temporary file, held so no cleaner takes it
        QList<qintptr> above; // folders on the way, where the system needs them held
        QString tempName;
        bool committed = false;
    };

private:
    friend Result<PreparedFile> prepareFileAtomic(const QString &, const QByteArray &, bool,
                                                  const QDateTime &);
    friend Result<PreparedFile> keepPresentFile(const QString &, qint64, bool);
    friend class HeldFolder;
    void discard();
    // Refuses a path that is not a plain file's, then opens its folder.
    static Result<PreparedFile> openedBeside(const QString &path);

    QString m_path;
    Handle m_handle;
};

// Writes data to a temporary file beside path. The destination's folder is opened
// without following links on the way: a folder that is a link is refused with its
// name, as a file is. Stale temporary files of an earlier, killed writer (older than
// a minute at now, not held by a running writer) are removed from that folder; an
// invalid now means the current time.
Result<PreparedFile> prepareFileAtomic(const QString &path, const QByteArray &data, bool ownerOnly = false,
                                       const QDateTime &now = QDateTime());

// Keeps the file at path as it is now under a temporary name beside it: committing
// the result after path was replaced puts the old file back; dropping it removes
// only that name. Where the file system allows, the kept file is the file itself
// under a second name, which needs neither room nor a flush; elsewhere it is a copy
// of at most maxBytes, prepared as prepareFileAtomic does.
Result<PreparedFile> keepPresentFile(const QString &path, qint64 maxBytes, bool ownerOnly);

// Puts prepared files in place all or none: a file already at a destination is kept
// (as keepPresentFile keeps it, copies of at most maxBytes) until all are in place,
// and put back when a later one fails; one that was not there goes again.
FileResult commitAll(std::vector<PreparedFile> &files, qint64 maxBytes, bool ownerOnly = false);

// Writes the whole file or nothing: a failed write leaves the earlier file whole.
// ownerOnly makes the file readable and writable by its owner only; otherwise the
// mode is what the user's umask allows. A path that is a symbolic link or not a
// regular file is refused, so a write never lands outside its place.
FileResult writeFileAtomic(const QString &path, const QByteArray &data, bool ownerOnly = false,
                           const QDateTime &now = QDateTime());

// A path the user named, its folder's links resolved once, now: following a link
// the user typed is the job, while one placed there later is refused by the writer.
QString userNamedPath(const QString &path);

// Removes path when it is a regular file (not a link); a missing file passes.
FileResult removePlainFile(const QString &path);

// Creates path and any missing parents readable by the owner only: the tool's own
// folders hold secrets.
FileResult makePrivateFolder(const QString &path);

// Refuses a path that is a symbolic link or exists as something other than a
// regular file; a missing path passes.
FileResult checkPlainPath(const QString &path);
// True when something, even a dangling link, is at path.
bool pathPresent(const QString &path);

// Reads a whole regular file of at most maxBytes; never reads more than maxBytes + 1.
Result<QByteArray> readFileBounded(const QString &path, qint64 maxBytes);
// The same for an open file, pipe or device; the error has no path in front.
Result<QByteArray> readOpenFileBounded(QFile &file, qint64 maxBytes);
// The digest of the file readFileBounded would read, taken a chunk at a time: for a file that is
// only to be told apart, not kept.
Result<QByteArray> fileDigestBounded(const QString &path, qint64 maxBytes,
                                     QCryptographicHash::Algorithm algorithm);
QString tooLarge(qint64 size, qint64 limit);

// The temporary files' names: "<name>.<6 letters or digits>.part", so a cleaner
// never mistakes a user's file for one.
bool isTemporaryName(const QString &fileName);

// A hidden folder's temporary name: "." and a temporary file's name ("<name>.XXXXXX.part").
bool isTemporaryFolderName(const QString &fileName);

// A folder opened as the writer opens its folders (no link followed on the way) and
// held until destroyed: what is made in it lands there even when a link is put at
// its path meanwhile. Messages name the entries by path.
class HeldFolder
{
public:
    HeldFolder() = default;
    HeldFolder(HeldFolder &&) noexcept = default;
    HeldFolder &operator=(HeldFolder &&) noexcept = default;

    static Result<HeldFolder> open(const QString &path);
    const QString &path() const { return m_folder.m_path; }
    QString entryPath(const QString &name) const { return path() + u'/' + name; }
    // The descriptor (POSIX) or -1 where the system works by path.
    qintptr descriptor() const { return m_folder.m_handle.folder; }

    // Its folder name, opened without following a link.
    Result<HeldFolder> openFolder(const QString &name) const;
    // Creates folder name in it, owner-only; an existing folder passes when mayExist.
    FileResult makeFolder(const QString &name, bool mayExist = false) const;
    // A new hidden folder ".<name>.XXXXXX.part" in it, held so that no cleaner takes it.
    Result<HeldFolder> makeTemporaryFolder(const QString &name) const;
    // Gives entry from the name to, refusing to replace anything already there.
    FileResult rename(const QString &from, const QString &to) const;
    // Moves entry name into the folder other under the same name, replacing nothing.
    FileResult moveInto(const QString &name, const HeldFolder &other) const;
    // The names of its entries.
    QStringList entries() const;
    // Swaps two entries in one step where the system can (Linux on most file
    // systems); elsewhere (Windows, some network file systems) moves first aside and
    // second into its place, so that an interruption leaves first missing, never mixed.
    FileResult exchange(const QString &first, const QString &second) const;
    // Removes the folder name with the plain files directly in it; a folder that
    // holds anything else stays.
    void removeFolder(const QString &name) const;
    // Removes temporary files and folders of killed writers, as prepareFileAtomic does.
    void removeStaleTemporaries(const QDateTime &now = QDateTime()) const;
    // Flushes the folder's entries to the device (best effort).
    void flush() const;

private:
    PreparedFile m_folder; // only its folder part is used
};

// The tests' seam into the file layer: called with a step's name and path just
// before the step is taken (an open, a creation, a rename, a removal), so that a test
// can change the file system between two steps or end the process at one.
using FileStepHook = std::function<void(const char *step, const QString &path)>;
void setFileStepHook(FileStepHook hook);
void fileStep(const char *step, const QString &path);
