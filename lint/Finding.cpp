#include "lint/Finding.h"

#include "core/FindingCodes.h"
#include "core/Validation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

QList<LintFinding> sortedFindings(QList<LintFinding> findings)
{
    std::stable_sort(findings.begin(), findings.end(),
                     [](const LintFinding &a, const LintFinding &b) { return a.severity < b.severity; });
    return findings;
}

QString isoUtc(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODate);
}

QString findingLine(const LintFinding &finding)
{
    return codedLine(finding.code, finding.file + QStringLiteral(": ") + finding.where + QStringLiteral(": ")
                                       + finding.text);
}

QByteArray findingsJson(const QList<LintFinding> &findings)
{
    QJsonArray array;
    for (const LintFinding &f : findings) {
        QJsonObject o{{QStringLiteral("severity"), f.severity == LintSeverity::Serious
                                                       ? QStringLiteral("serious")
                                                       : QStringLiteral("warning")},
                      {QStringLiteral("file"), f.file},
                      {QStringLiteral("where"), f.where},
                      {QStringLiteral("text"), f.text},
                      {QStringLiteral("code"), f.code}};
        if (f.notAfter.isValid()) {
            o.insert(QStringLiteral("not_after"), isoUtc(f.notAfter));
            o.insert(QStringLiteral("days_left"), f.daysLeft);
        }
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QList<LintFinding> validationLintFindings(const TextTable &texts, const QList<ValidationFinding> &found)
{
    QList<LintFinding> findings;
    for (const ValidationFinding &f : found)
        findings.append({LintSeverity::Serious, f.file, validationFindingPlace(f),
                         validationFindingText(texts, f), f.code()});
    return findings;
}
