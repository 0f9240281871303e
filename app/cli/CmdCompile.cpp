#include "app/cli/Cli.h"

int cmdCompile(CliContext &ctx)
{
    ctx.err << "not available yet\n";
    return ExitUsage;
}
