#include "app/cli/CliOptions.h"

#include "app/cli/CliTexts.h"
#include "base/TerminalText.h"
#include "core/FolderName.h"
#include "core/Workspace.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <algorithm>

int cmdList(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return usageError(ctx, tx(CliText::UnexpectedArgument, {u'"' + ctx.args.first() + u'"'}));
    Workspace ws;
    if (const int code = openProjectsFolder(ctx, ws); code != ExitOk)
        return code;
    // For the note below in the user's language.
    TextTable texts;
    startUp(ws, texts, ctx.appDir);
    QStringList names = Load_Existing_Configuration(ws);
    std::sort(names.begin(), names.end());
    for (const QString &name : names) {
        // A folder the system cannot name (CON, "a:b" made on another system) could not be
        // opened by the next command: noted, not listed.
        if (fileSystemKeepsName(name))
            ctx.out << terminalText(name) << "\n";
        else
            ctx.err << tx(3700, {terminalText(name)}) << "\n";
    }
    return ExitOk;
}
