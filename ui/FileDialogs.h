#pragma once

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
