#include "app/cli/Cli.h"

int cmdShow(CliContext &ctx)
{
    ctx.err << "not available yet\n";
    return ExitUsage;
}
