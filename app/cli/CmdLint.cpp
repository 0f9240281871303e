#include "app/cli/CliOptions.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"
#include "compiler/Compiler.h"
#include "lint/ConfigurationLint.h"
#include "lint/VariableLint.h"

#include <QDateTime>


int cmdLint(CliContext &ctx)
{
    const QString format = ctx.value(QStringLiteral("format"));
    if (ctx.args.size() != 1 || (format != u"text" && format != u"json"))
        return usageError(ctx, QStringLiteral("expected one NAME; --format is text or json"));
    QDateTime at = QDateTime::currentDateTimeUtc();
    if (ctx.isSet(QStringLiteral("at"))) {
        at = parseUtcDateTime(ctx.value(QStringLiteral("at")));
        if (!at.isValid())
            return usageError(ctx, QStringLiteral("--at needs a date such as 2027-03-01 or "
                                                  "2027-03-01T12:00, in UTC unless it ends in Z or +01:00"));
    }
    ConfigurationFiles files;
    QList<LintVariable> variables;
    if (const int code = loadConfigurationVariables(ctx, "lint", ctx.args.first(), files, variables);
        code != ExitOk)
        return code;
    QList<LintFinding> variableFindings = lintVariables(variables);
    // The compile reads the list again: two copies at once would double the memory a long list takes.
    variables = {};
    CompiledImages images;
    const FileResult compiled = Compile_Images(files.ws, images);
    const QList<LintFinding> findings = sortedFindings(
        variableFindings + lintCompiledConfiguration(files.ws, at, compiled, images.bank2.size()));
    if (format == u"json")
        ctx.out << QString::fromUtf8(findingsJson(findings));
    else
        for (const LintFinding &f : findings)
            ctx.out << terminalText(findingLine(f)) << "\n";
    return findings.isEmpty() ? ExitOk : ExitFailed;
}
