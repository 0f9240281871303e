/*
 * Prints the data array map of one configuration's variables as text, or writes it as an SVG file
 * when --svg names one.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/FileWrite.h"
#include "lint/DataArrayMap.h"
#include "text/Message.h"

int cmdMap(CliContext &ctx)
{
    if (ctx.args.size() != 1)
        return usageError(ctx, tx(CliText::OneNameOnly));
    ConfigurationFiles files;
    QList<LintVariable> variables;
    if (const int code = loadConfigurationVariables(ctx, "map", ctx.args.first(), files, variables);
        code != ExitOk)
        return code;
    // The text form ends here, so with --svg the map goes to the file alone and standard output
    // gets nothing.
    if (!ctx.isSet(QStringLiteral("svg"))) {
        ctx.out << dataArrayMapText(variables);
        return ExitOk;
    }
    const QString svg = userNamedPath(ctx.value(QStringLiteral("svg")));
    if (const FileResult w = writeFileAtomic(svg, dataArrayMapSvg(variables)); !w.ok) {
        ctx.err << w.error << "\n";
        return ExitFailed;
    }
    return ExitOk;
}
