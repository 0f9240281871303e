/*
 * Opens an existing configuration, copies it under a new name and prints the folder of the copy.
 */
#include "app/cli/Cli.h"

#include "app/cli/CliTexts.h"
#include "core/ConfigurationCopy.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QDir>

int cmdDuplicate(CliContext &ctx)
{
    if (ctx.args.size() != 2)
        return usageError(ctx, tx(CliText::SourceAndNew));
    Workspace ws;
    TextTable texts;
    if (!startAndOpen(ctx, ws, texts, ctx.args.first()))
        return ExitUsage;
    const CopyOutcome copy = duplicateConfiguration(ws, ws.ProjectDir, ctx.args.at(1));
    if (copy.outcome != CreateOutcome::Created) {
        ctx.err << texts.text(createOutcomeMessage(copy.outcome)) << "\n";
        return ExitFailed;
    }
    // The outcome Created alone is not success: the copy can still carry an error, so both are
    // checked before the folder is printed.
    if (!copy.error.isEmpty()) {
        ctx.err << copy.error << "\n";
        return ExitFailed;
    }
    ctx.out << QDir::toNativeSeparators(copy.dir) << "\n";
    return ExitOk;
}
