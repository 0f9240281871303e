#include "app/cli/Cli.h"

#include "app/cli/CliTexts.h"
#include "base/TerminalText.h"
#include "core/Workspace.h"
#include "text/Message.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

int cmdList(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return usageError(ctx, tx(CliText::UnexpectedArgument, {u'"' + ctx.args.first() + u'"'}));
    Workspace ws;
    Init_Workspace(ws, ctx.appDir);
    // An empty list must mean no configurations, never a folder that could not be read.
    const QFileInfo projects(ws.ProjectsDir);
    if (!projects.isDir() || !projects.isReadable()) {
        ctx.err << terminalText(tx(CliText::FolderNotRead, {QDir::toNativeSeparators(ws.ProjectsDir)}))
                << "\n";
        return ExitUsage;
    }
    QStringList names = Load_Existing_Configuration(ws);
    std::sort(names.begin(), names.end());
    for (const QString &name : names)
        ctx.out << terminalText(name) << "\n";
    return ExitOk;
}
