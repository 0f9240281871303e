#include "app/cli/CliOptions.h"

#include "app/cli/CliTexts.h"
#include "base/TerminalText.h"
#include "core/Workspace.h"
#include "text/Message.h"

#include <algorithm>

int cmdList(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return usageError(ctx, tx(CliText::UnexpectedArgument, {u'"' + ctx.args.first() + u'"'}));
    Workspace ws;
    if (const int code = openProjectsFolder(ctx, ws); code != ExitOk)
        return code;
    QStringList names = Load_Existing_Configuration(ws);
    std::sort(names.begin(), names.end());
    for (const QString &name : names)
        ctx.out << terminalText(name) << "\n";
    return ExitOk;
}
