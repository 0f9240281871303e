#pragma once

#include <QString>

// Outside text (a name, a common name, a language file's message) made safe for
// a terminal: control characters, line and paragraph separators, direction
// overrides and other characters that print nothing are written as escapes
// (\n, \r, \t, \x1b, \u202e), and a backslash as \\, so an escape sequence
// cannot steer the terminal and a line break cannot split a line. Machine
// formats (JSON, CSV, files) keep the text exact and do not use this.
QString terminalText(const QString &text);

// An input value as a message shows it: its first line only and at most
// kInputShownLength characters of it, with "…" where the rest was left out, so that a
// file's 8 MiB cell cannot become an 8 MiB message. Not escaped: printing does that.
inline constexpr qsizetype kInputShownLength = 80;
QString elidedInput(const QString &text);
// The same in double quotes.
QString quotedInput(const QString &text);
