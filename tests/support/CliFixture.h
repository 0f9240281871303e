#pragma once

#include "CompilerFixture.h"
#include "TestSupport.h"

// Writes the non-null sources as the three files of configuration name.
QString writeConfiguration(const TempWorkspace &tmp, const QString &name, const Sources &sources);

// Runs the executable with "--workspace tmp" in front of args.
CliResult runIn(const TempWorkspace &tmp, const QStringList &args, int timeoutMs = 60000);

// The names of the command table, as the usage line lists them.
QStringList tableCommands();

// Whether git is on PATH, to read a repository the way its users would (Wine has none).
bool gitOnPath();
