/*
 * Builds, sorts and prints findings for people and for scripts. A finding keeps its place in a
 * fixed English form, such as "row 3", which findingPlace puts into the language shown when a line
 * is printed, while the JSON passes it on unchanged.
 */
#include "lint/Finding.h"

#include "core/FindingCodes.h"
#include "core/Validation.h"
#include "core/CoreTexts.h"
#include "lint/LintTexts.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

QList<LintFinding> sortedFindings(QList<LintFinding> findings)
{
    // Compares the enumerators' values, so Serious has to stay below Warning in LintSeverity for
    // the order to hold.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const LintFinding &a, const LintFinding &b) { return a.severity < b.severity; });
    return findings;
}

QString isoUtc(const QDateTime &t)
{
    // Converted to UTC first, so the text ends in Z: 14:00:00 at UTC+2 gives 12:00:00Z. Fractions
    // of a second are dropped.
    return t.toUTC().toString(Qt::ISODate);
}

LintFinding lintFinding(LintSeverity severity, const QString &file, const QString &where, const char *code,
                        const Message &text)
{
    // The message is handed over as a function of the renderer, so the same index and arguments
    // can be said in more than one language.
    return saidFinding(severity, file, where, code,
                       [&](RenderText render) { return render(text.index, text.args); });
}

QString findingPlace(const QString &where)
{
    if (where == u"rows")
        return tx(LintText::Rows);
    if (where == u"size")
        return tx(LintText::Size);
    if (!where.startsWith(u"row "))
        return where;
    // For "row 12: Name" the digits end at 6, the row is "12" and the field starts at 8. Text that
    // does not fit this form, such as "row x" or "row 12a", is returned as it is.
    qsizetype end = 4;
    while (end < where.size() && where[end].isDigit())
        ++end;
    const QString row = where.mid(4, end - 4);
    if (row.isEmpty())
        return where;
    if (end == where.size())
        return tx(LintText::Row, {row});
    if (where.mid(end, 2) == u": ")
        return tx(CoreText::RowField, {row, where.mid(end + 2)});
    return where;
}

QString findingLine(const LintFinding &finding)
{
    return codedLine(finding.code,
                     tx(LintText::FindingLine, {finding.file, findingPlace(finding.where), finding.text}));
}

QByteArray findingsJson(const QList<LintFinding> &findings)
{
    QJsonArray array;
    for (const LintFinding &f : findings) {
        // A finding made without English, as lintImage does for a failed compile, gives its shown
        // text under both "text" and "message".
        QJsonObject o{{QStringLiteral("severity"), f.severity == LintSeverity::Serious
                                                       ? QStringLiteral("serious")
                                                       : QStringLiteral("warning")},
                      {QStringLiteral("file"), f.file},
                      {QStringLiteral("where"), f.where},
                      {QStringLiteral("text"), f.english.isEmpty() ? f.text : f.english},
                      {QStringLiteral("code"), f.code},
                      {QStringLiteral("message"), f.text}};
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
    // Built on the first call and kept, since the English texts are needed whatever language texts
    // holds.
    static const TextTable english = [] {
        TextTable t;
        t.Build_Default_Texts();
        return t;
    }();
    QList<LintFinding> findings;
    for (const ValidationFinding &f : found)
        findings.append({LintSeverity::Serious, f.file, validationFindingPlace(f),
                         validationFindingText(texts, f), f.code(), validationFindingText(english, f)});
    return findings;
}
