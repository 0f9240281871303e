/*
 * Prints the dump of one image file to ctx.out and the problems found in it to ctx.err. A readable
 * image with problems is still dumped in full, but ends with ExitFailed.
 */
#include "app/cli/Cli.h"

#include "app/cli/CliTexts.h"
#include "base/TerminalText.h"
#include "compiler/ImageDump.h"
#include "text/Message.h"

int cmdDump(CliContext &ctx)
{
    if (ctx.args.size() != 1)
        return usageError(ctx, tx(CliText::OneFile));
    const ImageDumpResult dump = dumpImageFile(ctx.args.first());
    if (!dump.ok) {
        ctx.err << terminalText(ctx.args.first()) << ": " << dump.error << "\n";
        return ExitFailed;
    }
    for (const QString &line : dump.lines)
        ctx.out << line << "\n";
    for (const QString &problem : dump.problems)
        ctx.err << problem << "\n";
    return dump.problems.isEmpty() ? ExitOk : ExitFailed;
}
