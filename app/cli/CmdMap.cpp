#include "app/cli/CliOptions.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/FileWrite.h"
#include "lint/DataArrayMap.h"


int cmdMap(CliContext &ctx)
{
    CliArgs args;
    QString error;
    if (!splitArgs(ctx.args, {QStringLiteral("--svg")}, args, error))
        return usageError(ctx, error);
    if (args.positional.size() != 1)
        return usageError(ctx, QStringLiteral("expected one NAME"));
    ConfigurationFiles files;
    QList<LintVariable> variables;
    if (const int code = loadConfigurationVariables(ctx, "map", args.positional.first(), files, variables);
        code != ExitOk)
        return code;
    if (!args.options.contains(QStringLiteral("--svg"))) {
        ctx.out << dataArrayMapText(variables);
        return ExitOk;
    }
    const QString svg = userNamedPath(args.options.value(QStringLiteral("--svg")));
    if (const FileResult w = writeFileAtomic(svg, dataArrayMapSvg(variables)); !w.ok) {
        ctx.err << w.error << "\n";
        return ExitFailed;
    }
    return ExitOk;
}
