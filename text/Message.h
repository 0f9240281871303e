#pragma once

#include "base/BaseTexts.h"

#include <QString>
#include <QStringList>

class TextTable;

// The messages of the logic and of the command tool are entries of the text table,
// rendered in the user's language. The language shown is one table kept here, set where
// the language is loaded; until then, and after resetActiveTexts, the English defaults.

// A message by index with its arguments: the logic can hand it on and have it shown in
// any language, or in English for a field scripts read.
struct Message
{
    int index = -1;
    QStringList args;
};

// formatText (base/BaseTexts.h) fills the placeholders.

// Entry index of the language shown, its placeholders filled.
QString tx(int index, const QStringList &args = {});
QString tx(const Message &message);
// The same from the English defaults, for output scripts rely on.
QString txEnglish(int index, const QStringList &args = {});
QString txEnglish(const Message &message);

// While one lives, tx renders English on this thread: for text kept for every later reader
// whatever their language (the history's records).
class EnglishScope
{
public:
    EnglishScope();
    ~EnglishScope();
    EnglishScope(const EnglishScope &) = delete;
    EnglishScope &operator=(const EnglishScope &) = delete;

    // Whether one lives on this thread: work it hands to other threads renders as it would.
    static bool active();
};

// The language shown: a copy of table (cheap: the texts are shared).
void setActiveTexts(const TextTable &table);
// Back to the English defaults (tests).
void resetActiveTexts();
TextTable activeTexts();
