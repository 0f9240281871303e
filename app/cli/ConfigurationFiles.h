#pragma once

#include "app/cli/Cli.h"
#include "core/Configuration.h"
#include "core/Workspace.h"
#include "text/TextTable.h"

#include <memory>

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

class HistoryRepository;
// The workspace's history for reading; null when there is none yet. ExitUsage, the reason on
// ctx.err, when it is off or does not read.
int openHistory(CliContext &ctx, const Workspace &ws, std::shared_ptr<HistoryRepository> &repo);

// Opens the configuration named by the only argument and loads its files. NAME@REV, for a
// NAME that is no configuration of its own, is NAME's files at revision REV of the history.
// Returns ExitOk, or the exit code after the reason went to ctx.err.
int loadConfigurationFiles(CliContext &ctx, const char *command, ConfigurationFiles &files);
