/*
 * Parses the command line, runs one command from a static table and turns its result into the
 * process exit code. runMain reads the global options first, then prepareCommand looks up the
 * command in kCommands and parses the remaining words against that row's options. The parsed state
 * travels in one CliContext, which the command functions read and through which they write their
 * output. Help texts and usage lines are built from the same table, so a new row brings its own
 * documentation. Nothing in the workspace is created or changed until the command line has been
 * accepted.
 */
#include "app/cli/Cli.h"
#include "app/cli/CliTexts.h"
#include "app/cli/Console.h"

#include "base/BuildConstants.h"
#include "base/TerminalText.h"
#include "core/Workspace.h"
#include "core/WorkspaceModes.h"
#include "history/HistoryRecorder.h"
#include "history/HistoryTexts.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// Declared ahead of the table because its last row points to cmdHelp, while the body of cmdHelp
// needs the table.
int cmdHelp(CliContext &ctx);

// Builds an option that takes a value: a non-empty value name is what makes the parser expect one.
// Names are read as Latin-1, but descriptions as UTF-8, so only the descriptions may hold other
// characters.
QCommandLineOption option(const char *name, const char *valueName, const char *description,
                          const char *defaultValue = nullptr)
{
    QCommandLineOption o(QString::fromLatin1(name), QString::fromUtf8(description),
                         QString::fromLatin1(valueName));
    // Without a default, value() gives an empty string when the option is absent. A default fills
    // value() but does not make isSet() true.
    if (defaultValue)
        o.setDefaultValue(QString::fromLatin1(defaultValue));
    return o;
}

// An option without a value name takes no value, so a command can only ask whether it is set.
QCommandLineOption flag(const char *name, const char *description)
{
    return QCommandLineOption(QString::fromLatin1(name), QString::fromUtf8(description));
}

// Shared by the format options below, so that they agree on name, values and default. The value
// name text|json is only shown in the help: the parser itself accepts any word as the value.
QCommandLineOption formatOptionFor(const QString &json)
{
    QCommandLineOption o(QStringLiteral("format"), QStringLiteral("text (the default), or json for ") + json,
                         QStringLiteral("text|json"));
    o.setDefaultValue(QStringLiteral("text"));
    return o;
}

// For commands whose JSON output is an array; what completes the help sentence and must be
// Latin-1.
QCommandLineOption formatOption(const char *what)
{
    return formatOptionFor(QStringLiteral("a JSON array of ") + QLatin1String(what));
}

// For commands whose JSON output is a single object rather than an array.
QCommandLineOption objectFormatOption(const char *what)
{
    return formatOptionFor(QStringLiteral("one JSON object of ") + QLatin1String(what));
}

// Every command that changes files takes one.
QCommandLineOption reasonOption()
{
    return option("reason", "TEXT", "why: kept with the change in the history");
}

// Asks the table row itself, so adding reasonOption() to a command is enough for runMain to pass
// its reason on to the history.
bool takesReason(const CliCommand &command)
{
    for (const QCommandLineOption &o : command.options)
        if (o.names().contains(QLatin1String("reason")))
            return true;
    return false;
}

// History prints one object that holds two lists, which fits neither of the two wordings above.
QCommandLineOption historyFormatOption()
{
    return formatOptionFor(QStringLiteral("an object of \"commits\" and \"deployments\""));
}

// The options before the command; the windows know only --workspace.
const QList<QCommandLineOption> kGlobalOptions = {
    QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                       QStringLiteral("show this help; COMMAND --help shows one command's")),
    QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                       QStringLiteral("print the name and version")),
    option("workspace", "DIR",
           "keep the settings, MASTER, PROJECTS and LANGUAGE in DIR (created when missing)"),
};

// One row per command, in the order --help lists them.
const CliCommand kCommands[] = {
    {"texts",
     "print the text table as a language file (UTF-8 with a BOM)",
     "",
     {option("language", "NAME", "print that language's texts instead of the remembered one's")},
     {},
     cmdTexts},
    {"list", "print the names of the configurations, one per line", "", {}, {}, cmdList},
    {"create",
     "create configuration NAME as the New dialog does: its folder and bin/, no files yet",
     "NAME",
     {reasonOption()},
     {},
     cmdCreate},
    {"duplicate",
     "copy SOURCE's three files into a new configuration NEW, with the New dialog's name rules; the "
     "images are not copied",
     "SOURCE NEW",
     {reasonOption()},
     {},
     cmdDuplicate},
    {"check",
     "validate configuration NAME as the editors' OK does; exit 1 when a rule fails",
     "NAME",
     {flag("all", "list every failing rule, not only the first of each file"),
      formatOption("the failures, as lint prints its findings")},
     {},
     cmdCheck},
    {"show", "print what the editors would show for NAME, one field per line", "NAME", {}, {}, cmdShow},
    {"compile",
     "write NAME's bin/bank1.bin and bin/bank2.bin and print their sizes",
     "NAME",
     {objectFormatOption("the images' sizes and SHA-256")},
     {},
     cmdCompile},
    {"update",
     "compile NAME, write the job file and run the updater for the device at ADDR",
     "NAME",
     {option("address", "ADDR", "the device's numeric IPv4 address (required)"),
      option("option", "0|1|2",
             "0 firmware and configuration (default), 1 firmware only, 2 configuration only", "0"),
      flag("no-read-back", "skip reading the configuration back"),
      flag("dry-run", "run only the fleet's checks for this device; nothing is written or sent"),
      objectFormatOption("the images' SHA-256, the outcome and the updater's exit code")},
     {QStringLiteral("address")},
     cmdUpdate},
    {"update-fleet",
     "check every device of fleet FILE, then update them one after another; exit 1 when any did not "
     "end ok",
     "FILE",
     {flag("dry-run", "run only the checks and print their table"),
      flag("strict", "lint warnings refuse a row too"),
      option("report", "OUT", "write one row per device as CSV, or JSON for a .json name"),
      option("retry-failed", "PREV",
             "update only the devices that the earlier report PREV lists as "
             "not ended ok")},
     {},
     cmdUpdateFleet},
    {"diff",
     "print what the device gets differently from B than from A, each with the texts behind it "
     "(variables matched by Name, certificates by fingerprint, secrets only as changed), then the "
     "texts that reach neither image; exit 1 when the images differ",
     "A B",
     {flag("images", "compare the bytes of the images the two would compile to, by field"),
      formatOption("the differences")},
     {},
     cmdDiff},
    {"dump",
     "decode a bank1.bin or bank2.bin; exit 1 for a bad checksum or address",
     "FILE",
     {},
     {},
     cmdDump},
    {"lint",
     "print what the device would fail on or warn about (certificates, keys, variables, image "
     "size), most serious first; exit 1 when there is any",
     "NAME",
     {option("at", "DATE", "judge certificate dates at DATE (2027-03-01, UTC) instead of now"),
      option("expiring", "DAYS", "warn of certificates that expire within DAYS of the date (default 30)",
             "30"),
      formatOption("the findings")},
     {},
     cmdLint},
    {"map",
     "show which variable uses each byte of the 1438-byte data array, overlaps flagged",
     "NAME",
     {option("svg", "FILE", "draw the map as an SVG picture into FILE")},
     {},
     cmdMap},
    {"export-variables",
     "write the variable list as CSV (to standard output without FILE)",
     "NAME [FILE]",
     {option("delimiter", ",|;|tab", "field delimiter: ',' (default), ';' for decimal-comma locales, or tab",
             ",")},
     {},
     cmdExportVariables},
    {"import-variables",
     "replace the variable list with a CSV file, after the editor's checks pass",
     "NAME FILE",
     {reasonOption()},
     {},
     cmdImportVariables},
    {"import-cert",
     "append every certificate of the PEM files to the known-certificate list",
     "NAME FILE...",
     {option("mnemonic", "TEXT", "the mnemonic of the new rows (default: each certificate's common name)"),
      reasonOption()},
     {},
     cmdImportCert},
    {"import-files",
     "replace NAME's files with the given ones after the editors' checks pass; a file whose content "
     "is already there is left as it is",
     "NAME",
     {option("pargen", "FILE", "a ParGen.xml"), option("variables", "FILE", "an IEC61850_Variables.xml"),
      option("known-certs", "FILE", "a TLS_Known_Cert.xml"), flag("dry-run", "only say what would change"),
      reasonOption(), objectFormatOption("what changed, the failing rules and the differences")},
     {},
     cmdImportFiles},
    {"export-certs",
     "write each known certificate as its own .pem file in DIR",
     "NAME DIR",
     {},
     {},
     cmdExportCerts},
    {"inventory",
     "list every configuration: device address and port, TLS, the server, root and known certificates "
     "with their expiry, the variables and the images last compiled, earliest expiry first; exit 1 when "
     "any expires within DAYS",
     "",
     {option("format", "text|csv|json", "text (the default), csv, or json for one JSON object", "text"),
      option("at", "DATE", "judge expiry at DATE (2027-03-01, UTC) instead of now"),
      option("expiring", "DAYS", "the days ahead an expiry counts (default 30)", "30")},
     {},
     cmdInventory},
    {"csr",
     "write a certificate request signed with NAME's private key, its subject and subject alternative "
     "names those of the present server certificate unless given",
     "NAME",
     {option("subject", "DN", "the subject, as /CN=gw/O=Plant or CN=gw,O=Plant"),
      option("san", "LIST", "the subject alternative names, as DNS:gw.example,IP:10.0.0.5 (empty: none)"),
      option("out", "FILE", "write the request into FILE instead of standard output")},
     {},
     cmdCsr},
    {"new-key",
     "make a new private key for NAME, encrypted with a password read from the environment variable "
     "CONFIGURATOR_KEY_PASSWORD or else one line of standard input, store both in ParGen.xml and write "
     "a certificate request for it",
     "NAME",
     {option("type", "rsa3072|p256|p384", "the kind of key (required)"),
      option("subject", "DN", "the request's subject, as /CN=gw/O=Plant or CN=gw,O=Plant"),
      option("san", "LIST", "the request's subject alternative names, as DNS:gw.example,IP:10.0.0.5"),
      option("csr", "FILE", "write the request into FILE instead of standard output"), reasonOption()},
     {QStringLiteral("type")},
     cmdNewKey},
    {"set-server-cert",
     "replace NAME's server certificate (with its chain) by the one in FILE, after checking that it "
     "belongs to the private key and verifies against the root as lint checks them; a refusal "
     "changes nothing",
     "NAME FILE",
     {reasonOption()},
     {},
     cmdSetServerCert},
    {"history",
     "print the changes of configuration NAME and what was sent to the devices, newest first; exit 2 "
     "when the history is off",
     "[NAME]",
     {flag("deployments", "only what was sent, to every device or to ADDR's"),
      option("address", "ADDR", "with --deployments: only what was sent to the device at ADDR"),
      historyFormatOption()},
     {},
     cmdHistory},
    {"restore",
     "write configuration NAME's three files as they were at revision REV (as history prints it, or "
     "~N for the Nth before the newest), as a new change",
     "NAME REV",
     {reasonOption()},
     {},
     cmdRestore},
    {"help", "show this help, or COMMAND's usage", "[COMMAND]", {}, {}, cmdHelp},
};

// The match is exact and case-sensitive. The pointer refers to the static table, so it stays valid
// for the whole run and may be kept in ctx.command; an unknown name gives null.
const CliCommand *findCommand(const QString &name)
{
    for (const CliCommand &c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

// Keeps the order of the table, as the help does.
QString commandNames()
{
    QStringList names;
    for (const CliCommand &c : kCommands)
        names << QLatin1String(c.name);
    return names.join(QStringLiteral(", "));
}

// text as lines of at most 79 columns, the first after first (indent wide), the
// others indented.
QString wrapped(const QString &first, int indent, const QString &text)
{
    QString s = first;
    // Counting starts after first, which is taken as it is, even when it is itself longer than a
    // line. Callers that want an aligned block pass a first already padded to indent.
    int column = int(first.size());
    bool lineStart = true;
    // Skipping empty parts folds repeated spaces into one, so the text cannot carry its own
    // alignment.
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. At column 70 a word of 8 letters still fits (70 + 1
        // + 8 = 79), while one of 9 goes to the next line. A word at the start of a line is never
        // moved, so an overlong one stands alone instead of causing empty lines.
        if (!lineStart && column + 1 + word.size() > 79) {
            s += u'\n' + QString(indent, u' ');
            column = indent;
            lineStart = true;
        }
        // The first word of a line follows first or the indent directly; a space here would shift
        // it by one column.
        if (!lineStart) {
            s += u' ';
            ++column;
        }
        s += word;
        column += int(word.size());
        lineStart = false;
    }
    return s + u'\n';
}

// The usage for errors that happen before a command is known; once it is known, usageError prints
// the synopsis of that command instead.
QString usageLine(const QString &program)
{
    // Two lines at most, whatever the number of commands: a usage error stays short.
    return tx(CliText::Usage, {program + QStringLiteral(" [-h] [-v] [--workspace DIR] COMMAND [ARGUMENTS]")})
           + u'\n' + tx(CliText::Commands, {commandNames(), program}) + u'\n';
}

// Gives "-h, --help" for an option with two names and "--address ADDR" for one with a value.
// One-letter names get a single dash, longer ones two.
QString optionName(const QCommandLineOption &o)
{
    QStringList names;
    for (const QString &n : o.names())
        names << (n.size() == 1 ? u'-' + n : QStringLiteral("--") + n);
    QString s = names.join(QStringLiteral(", "));
    if (!o.valueName().isEmpty())
        s += u' ' + o.valueName();
    return s;
}

// The arguments after the command name: the positional ones, then each option.
QStringList argumentParts(const CliCommand &c)
{
    QStringList parts;
    // The table writes "" for a command without positional arguments. Testing the first character
    // keeps an empty part, and with it a stray space, out of the joined line.
    if (*c.arguments)
        parts << QLatin1String(c.arguments);
    // Required options stand bare and the others in brackets: update shows --address ADDR but
    // [--dry-run]. The last name of an option is the one compared, so the required list of a row
    // must hold that name, without dashes.
    for (const QCommandLineOption &o : c.options)
        parts << (c.required.contains(o.names().constLast()) ? optionName(o) : u'[' + optionName(o) + u']');
    return parts;
}

// The unwrapped form for the synopsis; commandLines wraps the same parts itself.
QString arguments(const CliCommand &c)
{
    return argumentParts(c).join(u' ');
}

// "  name ARGS [--option X]…" in lines of at most 79 columns, an option never split.
QString commandLines(const CliCommand &c)
{
    QString s = QStringLiteral("  ") + QLatin1String(c.name);
    qsizetype column = s.size();
    // The positional arguments are one part, so "NAME [FILE]" stays together on a line just as an
    // option and its value do.
    for (const QString &part : argumentParts(c)) {
        if (column + 1 + part.size() > 79) {
            // Five spaces here, because each part brings its own leading space: a continued line
            // starts its text after six columns, level with the summary that helpText prints below
            // it.
            s += QStringLiteral("\n     ");
            column = 5;
        }
        s += u' ' + part;
        column += 1 + part.size();
    }
    return s + u'\n';
}

// For check this gives "configurator [--workspace DIR] check NAME [--all] [--format text|json]".
// The line is not wrapped, however many options the command has.
QString synopsis(const QString &program, const CliCommand &c)
{
    const QString args = arguments(c);
    return program + QStringLiteral(" [--workspace DIR] ") + QLatin1String(c.name)
           + (args.isEmpty() ? QString() : u' ' + args);
}

// "  --option 0|1|2    what it does", the descriptions in a column of their own.
QString optionLines(const QList<QCommandLineOption> &options, int indent)
{
    // Descriptions start at least 18 columns after the indent, and at least two after the longest
    // option. For check the longest is "--format text|json" with 18 characters, so the width
    // becomes 20 and, with an indent of 2, the descriptions start after column 22.
    qsizetype column = 18;
    for (const QCommandLineOption &o : options)
        column = std::max(column, optionName(o).size() + 2);
    QString s;
    // leftJustified only pads here, since the width was measured over the same list. The same sum
    // is passed as the indent, so wrapped lines continue under the start of the description.
    for (const QCommandLineOption &o : options)
        s += wrapped((QString(indent, u' ') + optionName(o)).leftJustified(indent + column),
                     int(indent + column), o.description());
    return s;
}

// The full stop is added here, so the summaries in the table are written without one; helpText
// prints them bare.
QString commandHelp(const QString &program, const CliCommand &c)
{
    QString s = QStringLiteral("Usage: ") + synopsis(program, c) + u'\n'
                + wrapped(QString(), 0, QLatin1String(c.summary) + u'.');
    if (!c.options.isEmpty())
        s += QStringLiteral("\nOptions:\n") + optionLines(c.options, 2);
    return s;
}

QString versionText(const QString &program)
{
    // The overload of arg() with several strings replaces all the places in one pass, so a percent
    // sign in the program name is not taken for another placeholder.
    return QStringLiteral("%1 (Configurator %2) %3\n")
        .arg(program, Build::SoftwareCode, Build::SoftwareVersion);
}

// The option and command sections come from the tables, but the exit codes at the end are plain
// text: a command that gains a new code needs its line added there by hand.
QString helpText(const QString &program)
{
    QString s = QStringLiteral("Usage: %1 [OPTIONS] [COMMAND [ARGUMENTS]]\n").arg(program);
    s += wrapped(QString(), 0,
                 QStringLiteral("Edits, checks and compiles the configurations of the %1 gateway (%2). "
                                "With no command, configurator starts its windows. configurator-cli "
                                "runs the same commands without the window libraries; no command "
                                "needs a display.")
                     .arg(Build::SoftwareCode, Build::SoftwareDesc));
    // An empty note adds nothing; passed to wrapped it would leave a blank line in the help.
    if (const QString note = consoleHelpNote(program); !note.isEmpty())
        s += wrapped(QString(), 0, note);
    s += QStringLiteral("\nOptions:\n") + optionLines(kGlobalOptions, 2) + QStringLiteral("\nCommands:\n");
    // Each command gives its call, its summary indented by 6 and its options indented by 8, then a
    // blank line. Without options optionLines is empty and only the blank line follows.
    for (const CliCommand &c : kCommands) {
        s += commandLines(c);
        s += wrapped(QStringLiteral("      "), 6, QLatin1String(c.summary));
        s += optionLines(c.options, 8) + u'\n';
    }
    s += QStringLiteral("Exit codes:\n"
                        "  0   success\n"
                        "  1   the check, the create, the duplicate, the compile, the dump, an import\n"
                        "      or the update failed; lint found something; diff found a difference;\n"
                        "      update-fleet: a device did not end ok\n"
                        "  2   usage error, configuration not found, unreadable input, a bad fleet\n"
                        "      file or report, or no display for the windows\n"
                        "  3   update: \"Device Not Found!\"\n"
                        "  4   update: \"Error!!! Check the Ip Address\"\n"
                        "  5   update: the updater could not start, failed or still ran at the limit\n");
    return s;
}

// Without an argument prints the full help, with one the help of that command, the same text as
// COMMAND --help.
int cmdHelp(CliContext &ctx)
{
    if (ctx.args.isEmpty()) {
        ctx.out << helpText(ctx.program);
        return ExitOk;
    }
    // More than one argument counts as an unknown command as well: "help check lint" is refused
    // with both words quoted together, rather than answered for the first.
    const CliCommand *c = ctx.args.size() == 1 ? findCommand(ctx.args.first()) : nullptr;
    if (!c)
        return usageError(ctx, tx(CliText::UnknownCommand, {quotedInput(ctx.args.join(u' '))}));
    ctx.out << commandHelp(ctx.program, *c);
    return ExitOk;
}

// one: the index of the text for a single thing, the next one's for several.
QString counted(int n, int one)
{
    // Relies on the two texts having neighbouring numbers, the singular first. 1 picks one, while
    // 0 and 3 pick one + 1, so inserting a text between such a pair breaks the message.
    return tx(n == 1 ? one : one + 1, {QString::number(n)});
}

// Workspaces of older versions left their configurations readable by all; the first start
// closes them and says so, once: the next finds nothing to do.
void tightenModes(CliContext &ctx)
{
    const TightenedModes t = tightenWorkspaceModes(ctx.appDir);
    // The message names folders and files together, so one of the counts may be 0 in it; it is
    // left out only when both are.
    if (t.folders + t.files > 0)
        ctx.err << tx(CliText::ModesTightened,
                      {counted(t.folders, CliText::Folders), counted(t.files, CliText::Files),
                       QDir::toNativeSeparators(ctx.appDir)})
                << "\n";
}

// A refused command line is told in the remembered language, yet leaves no folder
// behind: the settings and the language are read, nothing is created.
void useRememberedLanguage(const QString &appDir)
{
    Workspace ws;
    // The path may be relative on the command line; the settings file and the language folder are
    // derived from the absolute, cleaned form.
    ws.AppDir = QDir::cleanPath(QDir(appDir).absolutePath());
    ws.SystemDir = systemDataDir(QCoreApplication::applicationDirPath());
    ws.LanguageDir = QDir(ws.AppDir).filePath(QStringLiteral("LANGUAGE"));
    // A folder without settings remembers no language, so the texts that are already active stay
    // in use.
    if (!QFileInfo(ws.settingsFile()).isFile())
        return;
    // The settings must be loaded before the texts, because they supply the LanguageName that
    // Load_Language looks for.
    Load_Setting(ws);
    TextTable texts;
    Load_Language(texts, languageDirs(ws), ws.Settings.LanguageName);
    setActiveTexts(texts);
}

// Compares whole words, wherever they stand among the arguments. The parser of a command does not
// declare a help option and would reject these words, so they have to be found before it runs.
bool asksForHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

} // namespace

// Used by runMain and by the commands, which return its result directly. While ctx.command is null
// the general usage is printed; after prepareCommand has found the command, its name and synopsis
// are.
int usageError(CliContext &ctx, const QString &error)
{
    ctx.err << ctx.program;
    if (ctx.command)
        ctx.err << " " << ctx.command->name;
    ctx.err << ": " << terminalText(error) << "\n"; // it may quote an argument
    if (ctx.command)
        ctx.err << tx(CliText::Usage, {synopsis(ctx.program, *ctx.command)}) << "\n";
    else
        ctx.err << usageLine(ctx.program);
    return ExitUsage;
}

namespace {

// Finds the command of args.first() and parses the rest against its options
// into ctx; nothing when it is to run, else the exit code of its help or usage error.
std::optional<int> prepareCommand(CliContext &ctx, QCommandLineParser &parser, const QStringList &args)
{
    // An empty list has no first(), so it is tested before the lookup. ctx.command is set before
    // anything can fail further down, which lets later errors show the usage of this command.
    ctx.command = args.isEmpty() ? nullptr : findCommand(args.first());
    if (!ctx.command)
        return usageError(ctx, args.isEmpty() ? tx(CliText::NoCommand)
                                              : tx(CliText::UnknownCommand, {quotedInput(args.first())}));
    // Comes before parsing and the check of required options, so "update --help" works without an
    // address.
    if (asksForHelp(args.mid(1))) {
        ctx.out << commandHelp(ctx.program, *ctx.command);
        return ExitOk;
    }
    // Makes -reason mean the same as --reason, as in the global parser. The mode for options after
    // positional arguments stays at its default here, so "check NAME --all" and "check --all NAME"
    // are both understood.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(ctx.command->options);
    // The parser takes the first argument for the program's name.
    if (!parser.parse(args))
        return usageError(ctx, parser.errorText());
    // QCommandLineParser has no notion of required options, so they are checked here. The first
    // missing one in the order of the row is reported.
    for (const QString &name : ctx.command->required)
        if (!parser.isSet(name))
            return usageError(ctx, tx(CliText::Required, {name}));
    // The number of positional arguments is not compared with the row; a command has to look at
    // ctx.args itself, as cmdHelp does.
    ctx.args = parser.positionalArguments();
    // Only a pointer is kept: the parser belongs to the caller and must outlive the run of the
    // command, which is why runMain holds it as a local.
    ctx.options = &parser;
    return std::nullopt;
}

} // namespace

// False before a command has been parsed, and false for an option that has only its default value.
bool CliContext::isSet(const QString &option) const
{
    return options && options->isSet(option);
}

// Gives the last value when the option is repeated, else its default, else an empty string. The
// name must be one the command declares; Qt prints a warning for others.
QString CliContext::value(const QString &option) const
{
    return options ? options->value(option) : QString();
}

int runMain(int argc, char *argv[], DesktopStart desktop)
{
    // Both executables share one per-user folder.
    QCoreApplication::setApplicationName(QStringLiteral("configurator"));
    prepareStandardStreams();
    const QStringList args = commandLineArguments(argc, argv);
    // A process can be started with an empty argument list, so the name has a fallback; it heads
    // the error messages and usage lines.
    const QString program = args.isEmpty() ? QStringLiteral("configurator") : programName(args.first());
    const std::unique_ptr<QIODevice> outDevice = standardStreamDevice(stdout);
    const std::unique_ptr<QIODevice> errDevice = standardStreamDevice(stderr);
    // The streams are declared after their devices and so are destroyed before them. A QTextStream
    // flushes when destroyed, so the early returns below lose no output.
    QTextStream out(outDevice.get());
    QTextStream err(errDevice.get());
    // The folder, the arguments and the command are still unknown, and the null command makes
    // errors in the global options print the general usage.
    CliContext ctx{QString(), {}, out, err, nullptr, program};
    QCommandLineParser parser;
    // Everything after the command name is the command's own.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // For "--workspace d check gw --all" this parser takes only --workspace and leaves check, gw
    // and --all as positional words. Without this mode it would reject --all as unknown.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.addOptions(kGlobalOptions);
    if (!parser.parse(args))
        return usageError(ctx, parser.errorText());
    // Help and version are answered before any workspace folder is worked out, so they do not read
    // or create one.
    if (parser.isSet(QStringLiteral("help"))) {
        out << helpText(program);
        return ExitOk;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << versionText(program);
        return ExitOk;
    }
    const QStringList workspace = parser.values(QStringLiteral("workspace"));
    // When --workspace is repeated the last one wins. An empty folder stands for the default,
    // which the desktop or the code below chooses.
    ctx.appDir = workspace.isEmpty() ? QString() : workspace.constLast();
    const QStringList rest = parser.positionalArguments();
    // Installed ahead of both branches, so that it is in place for the windows as well as for a
    // command; the reference is used again after the command has run.
    HistoryRecorder &history = installHistoryRecorder();
    // Without a desktop start an empty rest goes on to prepareCommand, which reports that the
    // command is missing.
    if (rest.isEmpty() && desktop) {
        // A folder given on the command line is the user's to have; create it.
        if (!ctx.appDir.isEmpty())
            QDir().mkpath(ctx.appDir);
        out.flush();
        // Called before the QCoreApplication below exists: a process may have only one application
        // object, and the windows need a kind of their own.
        return desktop(argc, argv, ctx.appDir);
    }
    // The commands create the workspace as they start up, once their arguments
    // have proved sound: a refused command line leaves no folder behind.
    QCoreApplication app(argc, argv);
    // Has to follow the construction of app, since applicationDirPath() needs the application
    // object.
    if (ctx.appDir.isEmpty())
        ctx.appDir = defaultAppDir(QCoreApplication::applicationDirPath());
    // Must precede prepareCommand, so that a usage error already appears in the user's language.
    useRememberedLanguage(ctx.appDir);
    QCommandLineParser commandParser;
    if (const std::optional<int> done = prepareCommand(ctx, commandParser, rest))
        return *done;
    // Runs only for an accepted command line. Help is left out because it does not use the
    // workspace and should not change modes there.
    if (ctx.command->run != cmdHelp)
        tightenModes(ctx);
    // Set before the command runs, so that the reason is there when the change is recorded. The
    // test keeps value() from being asked for an option the command does not declare.
    if (takesReason(*ctx.command))
        setChangeReason(ctx.value(QStringLiteral("reason")));
    // This code is returned even when the history reports a problem afterwards, so scripts see the
    // result of the command itself.
    const int code = ctx.command->run(ctx);
    // The change itself stands; only its record is missing.
    if (!history.problem().isEmpty())
        err << terminalText(tx(HistoryText::Off, {history.problem()})) << "\n";
    out.flush();
    err.flush();
    return code;
}

// The start-up comes first, since it prepares the workspace in which the name is looked up; an
// unknown name is therefore reported only after the start-up steps have run. On false the message
// is already printed, and the caller only returns its code.
bool startAndOpen(CliContext &ctx, Workspace &ws, TextTable &texts, const QString &name)
{
    startUp(ws, texts, ctx.appDir);
    if (openConfiguration(ws, name))
        return true;
    ctx.err << terminalText(
        tx(CliText::ConfigurationNotFound, {elidedInput(name), QDir::toNativeSeparators(ws.ProjectsDir)}))
            << "\n";
    return false;
}
