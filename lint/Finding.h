#pragma once

#include "core/LintFinding.h"

#include <QByteArray>
#include <QList>

// Most serious first; the order of the checks is kept within each severity.
QList<LintFinding> sortedFindings(QList<LintFinding> findings);
struct Message;

// A finding said in the language shown, with its English for scripts.
LintFinding lintFinding(LintSeverity severity, const QString &file, const QString &where, const char *code,
                        const Message &text);
// where as people read it in the language shown: "row 3", "rows" and "size" are words;
// the fields' element names and configuration names stay as they are.
QString findingPlace(const QString &where);
// "code  file: where: text"
QString findingLine(const LintFinding &finding);
// "2027-03-01T12:00:00Z"
QString isoUtc(const QDateTime &t);
// A JSON array of {"severity", "file", "where", "text", "code", "message"} objects: "where" and
// "text" in English for scripts, "message" the text in the language shown; an expiry's also
// carries "not_after" and "days_left".
QByteArray findingsJson(const QList<LintFinding> &findings);

// The validation rules' failures as serious findings (the editors refuse them),
// so one list and one JSON can hold both.
struct ValidationFinding;
class TextTable;
QList<LintFinding> validationLintFindings(const TextTable &texts, const QList<ValidationFinding> &found);
