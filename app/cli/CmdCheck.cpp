/*
 * Runs the validation rules over the parGen and variables data of the loaded configuration and
 * prints the findings as text or JSON. Without the all option the list is first cut down, and both
 * the output and the exit code come from the cut list. The cut keeps at least one finding of a
 * non-empty list, so it cannot turn a failure into ExitOk.
 */
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"
#include "core/Validation.h"
#include "lint/Finding.h"
#include "text/Message.h"

namespace {

// What OK shows: the first failure of each file.
QList<ValidationFinding> firstOfEachFile(const QList<ValidationFinding> &found)
{
    QList<ValidationFinding> first;
    // Only the last kept finding is compared, so one file's findings have to be adjacent: A, A, B
    // gives A, B, but A, B, A keeps all three.
    for (const ValidationFinding &f : found)
        if (first.isEmpty() || first.constLast().file != f.file)
            first.append(f);
    return first;
}

} // namespace

// The known-certificate list has no rules: whatever its editor holds is stored.
int cmdCheck(CliContext &ctx)
{
    const QString format = ctx.value(QStringLiteral("format"));
    if (format != u"text" && format != u"json")
        return usageError(ctx, tx(CliText::TextOrJson));
    ConfigurationFiles files;
    if (const int code = loadConfigurationFiles(ctx, "check", files); code != ExitOk)
        return code;
    QList<ValidationFinding> found = validationFindings(files.conf.parGen, files.conf.variables);
    if (!ctx.isSet(QStringLiteral("all")))
        found = firstOfEachFile(found);
    if (format == u"json") {
        ctx.out << QString::fromUtf8(findingsJson(validationLintFindings(files.texts, found)));
    } else {
        for (const ValidationFinding &f : found)
            ctx.out << codedLine(f.code(), f.file + QStringLiteral(": "))
                    << terminalText(validationFindingText(files.texts, f)) << "\n";
        if (found.isEmpty())
            ctx.out << tx(CliText::Ok) << "\n";
    }
    return found.isEmpty() ? ExitOk : ExitFailed;
}
