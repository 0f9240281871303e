#pragma once

#include <QStringList>
#include <QTextStream>

struct Workspace;
class TextTable;

// One command-line run: the workspace folder, the command's own arguments and
// the two output streams. Commands return the process exit code.
struct CliContext
{
    QString appDir;
    QStringList args; // after the command name
    QTextStream &out;
    QTextStream &err;
};

enum CliExit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// Splits off "--workspace DIR"; returns false on a usage error.
bool parseGlobalOptions(QStringList &args, QString &appDir, QString *error);
// True when args name a command that runs without a window.
bool isCliCommand(const QStringList &args);
// Runs the start-up steps and opens configuration name; on failure the reason
// goes to ctx.err and the command ends with ExitUsage.
bool startAndOpen(CliContext &ctx, Workspace &ws, TextTable &texts, const QString &name);
int runCli(const QString &appDir, const QStringList &args, QTextStream &out, QTextStream &err);

// What a command does and how it is called, for the help.
struct CommandHelp
{
    const char *description;
    const char *usage;
};

int cmdTexts(CliContext &ctx);
int cmdCheck(CliContext &ctx);
int cmdShow(CliContext &ctx);
int cmdCompile(CliContext &ctx);
int cmdUpdate(CliContext &ctx);
int cmdDump(CliContext &ctx);
int cmdLint(CliContext &ctx);
int cmdMap(CliContext &ctx);
int cmdExportVariables(CliContext &ctx);
int cmdImportVariables(CliContext &ctx);
int cmdImportCert(CliContext &ctx);
int cmdExportCerts(CliContext &ctx);
extern const CommandHelp kLintHelp;
extern const CommandHelp kMapHelp;
extern const CommandHelp kExportVariablesHelp;
extern const CommandHelp kImportVariablesHelp;
extern const CommandHelp kImportCertHelp;
extern const CommandHelp kExportCertsHelp;
