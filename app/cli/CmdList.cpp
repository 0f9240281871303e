#include "app/cli/Cli.h"

#include "core/Workspace.h"

#include <algorithm>

int cmdList(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return usageError(ctx, QStringLiteral("unexpected argument \"%1\"").arg(ctx.args.first()));
    Workspace ws;
    Init_Workspace(ws, ctx.appDir);
    QStringList names = Load_Existing_Configuration(ws);
    std::sort(names.begin(), names.end());
    for (const QString &name : names)
        ctx.out << name << "\n";
    return ExitOk;
}
