/*
 * Checks one named configuration against the lint rules for a given moment and number of days and
 * prints the findings as text or JSON. The moment options are checked before the configuration is
 * loaded.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"
#include "lint/Diagnostics.h"
#include "text/Message.h"

#include <QDateTime>

int cmdLint(CliContext &ctx)
{
    const QString format = ctx.value(QStringLiteral("format"));
    if (ctx.args.size() != 1 || (format != u"text" && format != u"json"))
        return usageError(ctx, tx(CliText::LintArguments));
    QDateTime at;
    int days = 0;
    if (const int code = checkMomentOptions(ctx, at, days); code != ExitOk)
        return code;
    ConfigurationFiles files;
    if (const int code = loadNamedConfiguration(ctx, "lint", ctx.args.first(), files); code != ExitOk)
        return code;
    const Result<QList<LintFinding>> lint = lintConfiguration(files.conf, at, days);
    // A lint that could not be carried out returns ExitUsage, which keeps it apart from
    // ExitFailed, the result of a lint that ran and found something.
    if (!lint.ok) {
        ctx.err << lint.error << "\n";
        return ExitUsage;
    }
    const QList<LintFinding> &findings = lint.value;
    if (format == u"json")
        ctx.out << QString::fromUtf8(findingsJson(findings));
    else
        for (const LintFinding &f : findings)
            ctx.out << terminalText(findingLine(f)) << "\n";
    return findings.isEmpty() ? ExitOk : ExitFailed;
}
