#include "app/cli/Cli.h"

int cmdCheck(CliContext &ctx)
{
    ctx.err << "not available yet\n";
    return ExitUsage;
}
