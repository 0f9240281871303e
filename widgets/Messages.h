#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// Every message box and question of the tool goes through here, so that tests
// can answer them instead of a user.
namespace Messages {

enum class Kind { Error, Warning, Information, Question };

// Returns the answer to a question (true = Yes); ignored for the other kinds.
using Responder = std::function<bool(Kind kind, const QString &text)>;

// With a responder set no box is shown; pass nullptr to show real boxes again.
void setResponder(Responder responder);
// Answers askChoice with the index of a choice. Without one, while a responder is
// set, askChoice tells that responder (as a question) and takes its default.
using ChoiceResponder = std::function<int(const QString &text, const QStringList &choices)>;
void setChoiceResponder(ChoiceResponder responder);

// Answers askText with the text typed, or nullopt for Cancel. Without one, while a responder
// is set, askText tells that responder (as a question): yes is an empty text, no is Cancel.
using TextResponder = std::function<std::optional<QString>(const QString &prompt)>;
void setTextResponder(TextResponder responder);

// The captions of the boxes' own buttons in the language shown (the toolkit's are English);
// a blank one keeps the toolkit's.
struct ButtonTexts
{
    QString yes, no, ok, cancel;
};
void setButtonTexts(const ButtonTexts &texts);

void showError(QWidget *parent, const QString &text);
void showWarning(QWidget *parent, const QString &text);
void showInformation(QWidget *parent, const QString &text);
bool askYesNo(QWidget *parent, const QString &text);
// A question with buttons of its own; the index of the one chosen. Escape and the
// close box choose defaultChoice, which also has the focus.
int askChoice(QWidget *parent, const QString &text, const QStringList &choices, int defaultChoice);
// One line of text, OK or Cancel: the text, or nullopt for Cancel.
std::optional<QString> askText(QWidget *parent, const QString &prompt);

} // namespace Messages
