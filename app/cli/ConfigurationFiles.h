#pragma once

#include "app/cli/Cli.h"
#include "core/Configuration.h"
#include "core/Workspace.h"
#include "text/TextTable.h"

// One configuration opened by name, its three files read once.
struct ConfigurationFiles
{
    Workspace ws;
    TextTable texts;
    Configuration conf;
    // Set by a command that writes what it read: the files are then read under the
    // configuration's lock, which conf holds until it ends.
    bool forChange = false;
};

// Opens the configuration named by the only argument and loads its files.
// Returns ExitOk, or the exit code after the reason went to ctx.err.
int loadConfigurationFiles(CliContext &ctx, const char *command, ConfigurationFiles &files);
