#pragma once

#include <QString>

// File-system features the robustness tests build on; each returns false with the
// reason (for QSKIP) where this system has no such thing.

// Makes link a symbolic link to target.
bool makeSymbolicLink(const QString &target, const QString &link, QString *why);
// Makes path a named pipe (FIFO).
bool makeFifo(const QString &path, QString *why);
// Whether a folder without write permission stops this process from writing in it.
bool permissionBitsStopWrites(QString *why);

// While it lives, writes to regular files beyond limit bytes fail, as on a full device.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    static bool available(QString *why);

private:
    quint64 m_saved[2] = {};
};

// While it lives, other processes cannot open path: Windows opens it without sharing;
// POSIX has no such lock, and held() says so.
class ExclusiveHold
{
public:
    explicit ExclusiveHold(const QString &path);
    ~ExclusiveHold();
    ExclusiveHold(const ExclusiveHold &) = delete;
    ExclusiveHold &operator=(const ExclusiveHold &) = delete;
    bool held(QString *why) const;

private:
    void *m_handle = nullptr;
};

// The process's peak memory so far, in MiB.
qint64 peakMemoryMiB();

// Whether the owner alone may use the file (mode bits on POSIX, the DACL on Windows).
bool isOwnerOnlyFile(const QString &path, QString *why);
// Whether this system keeps what a file's owner-only rights are set to, so that
// isOwnerOnlyFile can tell; folder is where a probe file may go.
bool ownerOnlyKept(const QString &folder, QString *why);
