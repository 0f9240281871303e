#include "app/cli/Cli.h"

int cmdUpdate(CliContext &ctx)
{
    ctx.err << "not available yet\n";
    return ExitUsage;
}
