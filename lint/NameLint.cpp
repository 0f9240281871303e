#include "lint/NameLint.h"

#include "core/FindingCodes.h"
#include "core/FolderName.h"

QList<LintFinding> lintConfigurationName(const QString &name)
{
    QList<LintFinding> out;
    auto warn = [&](const char *code, const QString &text) {
        out.append({LintSeverity::Warning, QStringLiteral("PROJECTS"), name,
                    text + QStringLiteral(": a colleague on Windows or a shared drive cannot open it"),
                    QString::fromLatin1(code)});
    };
    const QString stem = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    if (isWindowsDeviceName(name))
        warn(FindingCode::WindowsDeviceName,
             QStringLiteral("\"%1\" is a device name on Windows").arg(stem.trimmed().toUpper()));
    if (name.endsWith(u'.') || name.endsWith(u' '))
        warn(FindingCode::NameEndDropped,
             name.endsWith(u'.') ? QStringLiteral("the name ends in a dot, which Windows drops")
                                 : QStringLiteral("the name ends in a space, which Windows drops"));
    QStringList forbidden;
    for (const QChar c : QStringLiteral(":*?\"<>|"))
        if (name.contains(c))
            forbidden.append(c);
    if (!forbidden.isEmpty())
        warn(FindingCode::NameForbiddenCharacter,
             QStringLiteral("the name holds %1, not allowed in a name on Windows").arg(forbidden.join(u' ')));
    return out;
}
