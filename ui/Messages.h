#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every message box and question of the tool goes through here, so that tests
// can answer them instead of a user.
namespace Messages {

enum class Kind { Error, Warning, Information, Question };

// Returns the answer to a question (true = Yes); ignored for the other kinds.
using Responder = std::function<bool(Kind kind, const QString &text)>;

// With a responder set no box is shown; pass nullptr to show real boxes again.
void setResponder(Responder responder);

void showError(QWidget *parent, const QString &text);
void showWarning(QWidget *parent, const QString &text);
void showInformation(QWidget *parent, const QString &text);
bool askYesNo(QWidget *parent, const QString &text);

} // namespace Messages
