#include "app/cli/Cli.h"

#include "app/cli/CliTexts.h"
#include "core/Workspace.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QDir>

// The New dialog's create: the same rules and messages, the same folders. The
// settings stay as the desktop user left them.
int cmdCreate(CliContext &ctx)
{
    if (ctx.args.size() != 1)
        return usageError(ctx, tx(CliText::OneName));
    Workspace ws;
    TextTable texts;
    startUp(ws, texts, ctx.appDir);
    const CreateOutcome outcome = Create_Configuration(ws, ctx.args.first());
    if (outcome != CreateOutcome::Created) {
        ctx.err << texts.text(createOutcomeMessage(outcome)) << "\n";
        return ExitFailed;
    }
    ctx.out << QDir::toNativeSeparators(ws.ProjectDir) << "\n";
    return ExitOk;
}
