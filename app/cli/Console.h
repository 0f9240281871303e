#pragma once

#include <QStringList>

// The command line and the standard streams as each platform hands them over.

// Every argument, the program's first, exactly as typed.
QStringList commandLineArguments(int argc, char *argv[]);
// The name the usage and errors show for argument 0.
QString programName(const QString &argv0);
// Makes standard output and error write the bytes given to them, unchanged.
void prepareStandardStreams();
