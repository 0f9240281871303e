#pragma once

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
    QString code; // "L0410": the check's, whatever language the text is in

    bool operator==(const LintFinding &) const = default;
};
