#pragma once

#include <QString>

// Outside text (a name, a common name, a language file's message) made safe for
// a terminal: control characters, line and paragraph separators, direction
// overrides and other characters that print nothing are written as escapes
// (\n, \r, \t, \x1b, \u202e), and a backslash as \\, so an escape sequence
// cannot steer the terminal and a line break cannot split a line. Machine
// formats (JSON, CSV, files) keep the text exact and do not use this.
QString terminalText(const QString &text);
