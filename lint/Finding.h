#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One warning of the checks: where it is and what is wrong. Serious findings
// are those the device itself would fail on.
enum class LintSeverity { Serious, Warning };

struct LintFinding
{
    LintSeverity severity = LintSeverity::Warning;
    QString file; // "ParGen.xml", "IEC61850_Variables.xml", ...
    QString where; // "row 3", "TLS_Server_Key", ...
    QString text;

    bool operator==(const LintFinding &) const = default;
};

// Most serious first; the order of the checks is kept within each severity.
QList<LintFinding> sortedFindings(QList<LintFinding> findings);
// "file: where: text"
QString findingLine(const LintFinding &finding);
// A JSON array of {"severity", "file", "where", "text"} objects.
QByteArray findingsJson(const QList<LintFinding> &findings);

// The validation rules' failures as serious findings (the editors refuse them),
// so one list and one JSON can hold both.
struct ValidationFinding;
class TextTable;
QList<LintFinding> validationLintFindings(const TextTable &texts, const QList<ValidationFinding> &found);
