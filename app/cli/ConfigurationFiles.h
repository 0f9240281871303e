#pragma once

#include "app/cli/Cli.h"
#include "core/ConfigurationLock.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "text/TextTable.h"

// The three files of one configuration, loaded as their editors load them.
struct ConfigurationFiles
{
    Workspace ws;
    TextTable texts;
    ParGenData parGen;
    QList<TIEC61850_Var_Row> variables;
    QList<TKnown_Cert_Row> knownCerts;
    // Set by a command that writes what it read: the files are then read under the
    // configuration's lock, which is held until this ends.
    bool forChange = false;
    ConfigurationLock lock;
};

// Opens the configuration named by the only argument and loads its files.
// Returns ExitOk, or the exit code after the reason went to ctx.err.
int loadConfigurationFiles(CliContext &ctx, const char *command, ConfigurationFiles &files);
