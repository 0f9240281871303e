#pragma once

#include "app/cli/Cli.h"

#include <QDateTime>

// Reads a file the user named (a link is followed: opening it is the job), up to
// the size of the largest configuration file; the reason goes to ctx.err. The exit
// code: ExitUsage when it cannot be opened, ExitFailed when it is refused.
int readInputFile(CliContext &ctx, const QString &path, QByteArray &bytes);

// An ISO 8601 date (midnight) or date and time, in UTC unless it names its
// offset ("Z", "+01:00"); invalid for anything else, trailing text included.
QDateTime parseUtcDateTime(const QString &text);

// A century: further than any certificate's notAfter reaches in practice.
inline constexpr int MaxExpiringDays = 36500;
// --at (now when not given) and --expiring (its default): ExitOk, or the usage error's code.
int checkMomentOptions(CliContext &ctx, QDateTime &at, int &expiringDays);

struct RequestInput;
// --subject and --san of the running command into input.
void requestOptions(const CliContext &ctx, RequestInput &input);
// A certificate request into file (whole, atomically) or, without one, onto standard output.
int writeRequest(CliContext &ctx, const QString &file, const QByteArray &pem);

struct Workspace;
// The workspace of ctx with a readable PROJECTS folder: ExitOk, or ExitUsage after the reason.
int openProjectsFolder(CliContext &ctx, Workspace &ws);

struct ConfigurationFiles;
// Opens configuration name and loads its files, as every command that reads them.
int loadNamedConfiguration(CliContext &ctx, const char *command, const QString &name,
                           ConfigurationFiles &files);

struct LintVariable;
// The same, then the enabled variables as the compiler reads them, for the checks and the map.
int loadConfigurationVariables(CliContext &ctx, const char *command, const QString &name,
                               ConfigurationFiles &files, QList<LintVariable> &variables);
