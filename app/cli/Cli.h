#pragma once

#include <QCommandLineOption>
#include <QStringList>
#include <QTextStream>

class QCommandLineParser;

struct Workspace;
class TextTable;
struct CliCommand;

// One command-line run: the workspace folder, the command's own arguments and
// the two output streams. Commands return the process exit code.
struct CliContext
{
    QString appDir;
    QStringList args; // the positional ones after the command name
    QTextStream &out;
    QTextStream &err;
    const CliCommand *command = nullptr; // the running one, for its usage text
    QString program = QStringLiteral("configurator");
    const QCommandLineParser *options = nullptr; // the command's parsed options

    // An option of the running command by its long name ("at"), with its declared default.
    bool isSet(const QString &option) const;
    QString value(const QString &option) const;
};

enum CliExit { ExitOk = 0, ExitFailed = 1, ExitUsage = 2 };

// One row of the command table: the parsing of its options, --help and
// COMMAND --help are all built from it, so none can list what another lacks.
struct CliCommand
{
    const char *name;
    const char *summary; // one sentence
    const char *arguments; // the positional arguments after the name
    QList<QCommandLineOption> options;
    QStringList required; // the options that must be given
    int (*run)(CliContext &);
};

// Starts the windows with the folder chosen on the command line (empty: the default).
using DesktopStart = int (*)(int argc, char *argv[], QString appDir);

// Entry point of both executables: parses the global options, then runs a
// command, or starts the windows when none is given and desktop is set.
int runMain(int argc, char *argv[], DesktopStart desktop);
// Prints "PROGRAM COMMAND: error" and the command's usage to ctx.err; returns ExitUsage.
int usageError(CliContext &ctx, const QString &error);
// Runs the start-up steps and opens configuration name; on failure the reason
// goes to ctx.err and the command ends with ExitUsage.
bool startAndOpen(CliContext &ctx, Workspace &ws, TextTable &texts, const QString &name);

int cmdTexts(CliContext &ctx);
int cmdCreate(CliContext &ctx);
int cmdDuplicate(CliContext &ctx);
int cmdDiff(CliContext &ctx);
int cmdCheck(CliContext &ctx);
int cmdShow(CliContext &ctx);
int cmdCompile(CliContext &ctx);
int cmdUpdate(CliContext &ctx);
struct FleetRow;
// update with --dry-run or --format json: the pre-flight alone, or the device as a fleet of one.
int updateForScripts(CliContext &ctx, const Workspace &ws, const TextTable &texts, const FleetRow &row);
int cmdImportFiles(CliContext &ctx);
int cmdUpdateFleet(CliContext &ctx);
// How long update and update-fleet wait for the updater, in ms.
int updateWaitLimitMs();
int cmdDump(CliContext &ctx);
int cmdList(CliContext &ctx);
int cmdLint(CliContext &ctx);
int cmdMap(CliContext &ctx);
int cmdExportVariables(CliContext &ctx);
int cmdImportVariables(CliContext &ctx);
int cmdImportCert(CliContext &ctx);
int cmdExportCerts(CliContext &ctx);
int cmdHistory(CliContext &ctx);
int cmdRestore(CliContext &ctx);
int cmdInventory(CliContext &ctx);
int cmdCsr(CliContext &ctx);
int cmdNewKey(CliContext &ctx);
int cmdSetServerCert(CliContext &ctx);
