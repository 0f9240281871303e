#pragma once

#include "core/LintFinding.h"

#include <QByteArray>
#include <QList>

// Most serious first; the order of the checks is kept within each severity.
QList<LintFinding> sortedFindings(QList<LintFinding> findings);
// "2027-03-01T12:00:00Z"
QString isoUtc(const QDateTime &t);
// "code  file: where: text"
QString findingLine(const LintFinding &finding);
// A JSON array of {"severity", "file", "where", "text", "code"} objects; an expiry's also
// carries "not_after" and "days_left".
QByteArray findingsJson(const QList<LintFinding> &findings);

// The validation rules' failures as serious findings (the editors refuse them),
// so one list and one JSON can hold both.
struct ValidationFinding;
class TextTable;
QList<LintFinding> validationLintFindings(const TextTable &texts, const QList<ValidationFinding> &found);
