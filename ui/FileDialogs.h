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

// Returns the chosen paths (one for Open and Save).
using Responder = std::function<QStringList(Kind kind, const QString &caption, const QString &filter)>;

// With a responder set no dialog is shown; pass nullptr to show real dialogs again.
void setResponder(Responder responder);

QString openFileName(QWidget *parent, const QString &caption, const QString &filter);
QStringList openFileNames(QWidget *parent, const QString &caption, const QString &filter);
QString saveFileName(QWidget *parent, const QString &caption, const QString &filter);

} // namespace FileDialogs

// A file the user chose, read up to the largest configuration file's size; the
// reason names the file.
Result<QByteArray> readChosenFile(const QString &path);
// Shows an error about a file the user chose, its name in front.
void showChosenFileError(QWidget *parent, const QString &path, const QString &error);
// Written whole and atomically; a link the user chose is followed, one put there later is not.
FileResult writeChosenFile(const QString &path, const QByteArray &bytes);
