/*
 * Runs the file choosers and reads, writes and reports on the files chosen. The three chooser
 * functions all go through ask, which works out the start path, gets the answer from the responder
 * or a real dialog, and remembers the folder for the next chooser of that kind. Responder, folders
 * and last start path are function-local statics shared by the whole process, so they last until
 * replaced or cleared.
 */
#include "ui/FileDialogs.h"

#include "base/FileWrite.h"
#include "base/Xml.h"
#include "text/Message.h"
#include "widgets/Messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>

namespace {

FileDialogs::Responder &responder()
{
    static FileDialogs::Responder r;
    return r;
}

QHash<QString, QString> &lastFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

QString &lastStart()
{
    static QString start;
    return start;
}

QStringList ask(QWidget *parent, FileDialogs::Kind kind, const QString &caption, const QString &filter,
                const FileDialogs::Place &place)
{
    const QString start = FileDialogs::startPath(place);
    // Recorded before the responder is consulted, so lastStartPath() is right even when no dialog
    // opens.
    lastStart() = start;
    QStringList chosen;
    if (responder()) {
        chosen = responder()(kind, caption, filter);
    } else {
        switch (kind) {
        case FileDialogs::Kind::Open:
            chosen = {QFileDialog::getOpenFileName(parent, caption, start, filter)};
            break;
        case FileDialogs::Kind::OpenMany:
            chosen = QFileDialog::getOpenFileNames(parent, caption, start, filter);
            break;
        case FileDialogs::Kind::Save:
            chosen = {QFileDialog::getSaveFileName(parent, caption, start, filter)};
            break;
        }
    }
    // A cancelled single-file dialog returns a null string, which would make a list of one empty
    // path. Dropping it makes every cancel an empty list, and the remembered folder then stays as
    // it was.
    chosen.removeAll(QString());
    if (!chosen.isEmpty() && !place.kind.isEmpty())
        lastFolders().insert(place.kind, QFileInfo(chosen.first()).absolutePath());
    return chosen;
}

QString first(const QStringList &paths)
{
    return paths.isEmpty() ? QString() : paths.first();
}

} // namespace

namespace FileDialogs {

void setResponder(Responder r)
{
    responder() = std::move(r);
}

QString startPath(const Place &place)
{
    // With folder "/cfg" and name "a.csv" the first chooser starts at "/cfg/a.csv"; once
    // "/data/x.csv" is chosen for that kind, the next starts at "/data/a.csv". An empty kind is
    // never remembered, so it gets place.folder.
    const QString folder = lastFolders().value(place.kind, place.folder);
    if (folder.isEmpty())
        return place.name;
    return place.name.isEmpty() ? folder : QDir(folder).filePath(place.name);
}

void forgetFolders()
{
    lastFolders().clear();
}

QString lastStartPath()
{
    return lastStart();
}

QString openFileName(QWidget *parent, const QString &caption, const QString &filter, const Place &place)
{
    return first(ask(parent, Kind::Open, caption, filter, place));
}

QStringList openFileNames(QWidget *parent, const QString &caption, const QString &filter, const Place &place)
{
    return ask(parent, Kind::OpenMany, caption, filter, place);
}

QString saveFileName(QWidget *parent, const QString &caption, const QString &filter, const Place &place)
{
    return first(ask(parent, Kind::Save, caption, filter, place));
}

} // namespace FileDialogs

Result<QByteArray> readChosenFile(const QString &path)
{
    // The reader's errors name the file already.
    return readFileBounded(path, XmlDocument::MaxFileSize);
}

FileResult writeChosenFile(const QString &path, const QByteArray &bytes)
{
    return writeFileAtomic(userNamedPath(path), bytes);
}

void showChosenFileError(QWidget *parent, const QString &path, const QString &error)
{
    Messages::showError(parent, tx(2901, {QDir::toNativeSeparators(path), error}));
}
