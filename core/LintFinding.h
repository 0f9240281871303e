#pragma once

#include "text/Message.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// One warning of the checks: where it is and what is wrong. Serious findings
// are those the device itself would fail on.
enum class LintSeverity { Serious, Warning };

// How many days ahead lint warns of an expiry unless told otherwise.
inline constexpr int DefaultExpiringDays = 30;

// Whole days from at to notAfter, rounded down: an expiry warned of has fewer days left than the
// window, one at notAfter itself 0, one a second later -1.
inline qint64 wholeDaysLeft(const QDateTime &at, const QDateTime &notAfter)
{
    const qint64 secs = at.secsTo(notAfter);
    return secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
}

struct LintFinding
{
    LintSeverity severity = LintSeverity::Warning;
    QString file; // "ParGen.xml", "IEC61850_Variables.xml", ...
    QString where; // "row 3", "TLS_Server_Key", ...
    QString text;
    QString code; // "L0410": the check's, whatever language the text is in
    QString english; // text in English, for the JSON scripts read; empty when only text is known
    // For a certificate's expiry: its notAfter and the whole days from the checked moment to it
    // (0 or less once expired); invalid for every other finding.
    QDateTime notAfter;
    qint64 daysLeft = 0;

    bool operator==(const LintFinding &) const = default;
};

// Renders a text of the table: tx for the language shown, txEnglish for scripts.
using RenderText = QString (*)(int index, const QStringList &args);

// A finding whose words say(render) composes from several texts of the table, said once in
// the language shown and once in English.
template<typename Say>
LintFinding saidFinding(LintSeverity severity, const QString &file, const QString &where, const char *code,
                        Say say)
{
    const RenderText shown = tx, english = txEnglish;
    return {severity, file, where, say(shown), QString::fromLatin1(code), say(english)};
}
