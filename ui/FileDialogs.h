#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every file chooser of the editors goes through here, so that tests can answer
// them instead of a user. An empty answer means the user cancelled.
namespace FileDialogs {

enum class Kind { Open, OpenMany, Save };

// Where a chooser starts: in the folder last chosen from for files of its kind this run, else in
// folder (not the process's working folder), with name offered there for a save.
struct Place
{
    QString kind; // "variables-csv", "certificate-pem" …
    QString folder;
    QString name;
};
// The path a chooser for place starts at.
QString startPath(const Place &place);
// Forgets the folders chosen from (tests).
void forgetFolders();

// Returns the chosen paths (one for Open and Save).
using Responder = std::function<QStringList(Kind kind, const QString &caption, const QString &filter)>;
// Where the last chooser started (tests).
QString lastStartPath();

// With a responder set no dialog is shown; pass nullptr to show real dialogs again.
void setResponder(Responder responder);

QString openFileName(QWidget *parent, const QString &caption, const QString &filter, const Place &place = {});
QStringList openFileNames(QWidget *parent, const QString &caption, const QString &filter,
                          const Place &place = {});
QString saveFileName(QWidget *parent, const QString &caption, const QString &filter, const Place &place = {});

} // namespace FileDialogs

// A file the user chose, read up to the largest configuration file's size; the
// reason names the file.
Result<QByteArray> readChosenFile(const QString &path);
// Shows an error about a file the user chose, its name in front.
void showChosenFileError(QWidget *parent, const QString &path, const QString &error);
// Written whole and atomically; a link the user chose is followed, one put there later is not.
FileResult writeChosenFile(const QString &path, const QByteArray &bytes);
