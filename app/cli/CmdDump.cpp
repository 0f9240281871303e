#include "app/cli/Cli.h"

int cmdDump(CliContext &ctx)
{
    ctx.err << "not available yet\n";
    return ExitUsage;
}
