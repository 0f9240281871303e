#pragma once

#include <QString>

class TextTable;

// A place of the device's images as the windows name it in the user's language: a field of
// bank 1 or bank 2 ("device IP address"), a variable's or a known certificate's entry and
// its field ("variable a: length"); the place as it is when it names none of them. The
// places themselves stay in English, for scripts.
QString deviceFieldLabel(const TextTable &texts, const QString &where);
