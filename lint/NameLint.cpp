/*
 * Checks a configuration name against three Windows naming rules and returns one warning for each
 * rule broken, so a name gets at most three findings and a good one an empty list.
 */
#include "lint/NameLint.h"

#include "core/FindingCodes.h"
#include "core/FolderName.h"
#include "lint/Finding.h"
#include "lint/LintTexts.h"
#include "text/Message.h"

QList<LintFinding> lintConfigurationName(const QString &name)
{
    QList<LintFinding> out;
    auto warn = [&](const char *code, int index, const QStringList &args = {}) {
        out.append(lintFinding(LintSeverity::Warning, QStringLiteral("PROJECTS"), name, code, {index, args}));
    };
    // The text before the first dot, for the message alone: "nul.a.b" shows NUL, while the test
    // itself gets the whole name.
    const QString stem = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    if (isWindowsDeviceName(name))
        warn(FindingCode::WindowsDeviceName, LintText::DeviceName, {stem.trimmed().toUpper()});
    if (name.endsWith(u'.') || name.endsWith(u' '))
        warn(FindingCode::NameEndDropped, name.endsWith(u'.') ? LintText::EndsInDot : LintText::EndsInSpace);
    // Gathered first, so that "a:b?" makes one warning listing ": ?".
    QStringList forbidden;
    for (const QChar c : QStringLiteral(":*?\"<>|"))
        if (name.contains(c))
            forbidden.append(c);
    if (!forbidden.isEmpty())
        warn(FindingCode::NameForbiddenCharacter, LintText::ForbiddenCharacter, {forbidden.join(u' ')});
    return out;
}
