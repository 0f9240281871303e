#pragma once

#include "base/FileWrite.h"

// The steps of a whole-file write that each platform does in its own way
// (FileWritePosix.cpp, FileWriteWindows.cpp). Messages name the path they are about.
namespace platform {

// A new name for a temporary file beside fileName, as isTemporaryName knows them.
QString temporaryName(const QString &fileName);

// Opens folder for writing into it, refusing a link on the way with its name.
FileResult openFolder(const QString &folder, PreparedFile::Handle &handle);
// Creates the temporary file beside fileName exclusively, owner-only before its
// first byte, writes data and flushes it to the device. The error has no path.
FileResult writeTemporary(PreparedFile::Handle &handle, const QString &fileName, const QByteArray &data,
                          bool ownerOnly);
// Gives the regular file fileName a second, temporary name in the open folder and
// holds it, so that no cleaner takes it. False where that cannot be done (a file
// system without such names, a file that changed meanwhile): the caller copies.
bool linkTemporary(PreparedFile::Handle &handle, const QString &fileName);
// Puts the temporary file in fileName's place in one step, then flushes the folder
// when flushFolder says so. The error has no path.
FileResult replaceDestination(PreparedFile::Handle &handle, const QString &fileName, bool flushFolder);
// Removes the temporary file unless it was committed, and closes the folder.
void closeHandle(PreparedFile::Handle &handle);
// Removes the temporary files in the open folder that are older than a minute at
// now and that no writer holds.
void removeStaleTemporaries(const PreparedFile::Handle &handle, const QDateTime &now);
// Creates one folder, readable by its owner only. The error has no path.
FileResult makeOwnerOnlyFolder(const QString &path);
// The kind of what is at path, without following a link: "link", "folder",
// "file", "other" or empty when nothing is there.
QString pathKind(const QString &path);

// Opens the regular file at path for reading: the folders on the way and the file
// itself without following a link, the open file checked as a regular file.
FileResult openPlainFile(const QString &path, QFile &file);
// Creates folder name in the open folder, owner-only. The error has no path.
FileResult makeFolderAt(const PreparedFile::Handle &handle, const QString &name, bool mayExist);
// Opens folder name of the open folder into inner, without following a link, and
// holds it against cleaners when hold says so.
FileResult openFolderAt(const PreparedFile::Handle &handle, const QString &name, PreparedFile::Handle &inner,
                        bool hold);
// Renames an entry of the open folder from into to without replacing one; exchange
// swaps two of the same folder. The error has no path.
FileResult renameAt(const PreparedFile::Handle &from, const QString &fromName, const PreparedFile::Handle &to,
                    const QString &toName, bool exchange);
// The names in the open folder.
QStringList listFolder(const PreparedFile::Handle &handle);
// Removes the plain files in folder name of the open folder, then the folder.
void removeFolderAt(const PreparedFile::Handle &handle, const QString &name);
// Flushes the open folder's entries.
void flushFolder(const PreparedFile::Handle &handle);

} // namespace platform
