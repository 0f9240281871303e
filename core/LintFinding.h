#pragma once

#include <QDateTime>
#include <QString>

// One warning of the checks: where it is and what is wrong. Serious findings
// are those the device itself would fail on.
enum class LintSeverity { Serious, Warning };

// How many days ahead lint warns of an expiry unless told otherwise.
inline constexpr int DefaultExpiringDays = 30;

struct LintFinding
{
    LintSeverity severity = LintSeverity::Warning;
    QString file; // "ParGen.xml", "IEC61850_Variables.xml", ...
    QString where; // "row 3", "TLS_Server_Key", ...
    QString text;
    QString code; // "L0410": the check's, whatever language the text is in
    // For a certificate's expiry: its notAfter and the whole days from the checked moment to it
    // (0 or less once expired); invalid for every other finding.
    QDateTime notAfter;
    qint64 daysLeft = 0;

    bool operator==(const LintFinding &) const = default;
};
