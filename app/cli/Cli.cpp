#include "app/cli/Cli.h"

#include "base/BuildConstants.h"
#include "core/Workspace.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

int cmdHelp(CliContext &ctx);

// One row per command, in the order --help lists them.
const CliCommand kCommands[] = {
    {"texts", "print the text table as a language file (UTF-8 with a BOM)", "[--language NAME]",
     "  --language NAME   print that language's texts instead of the remembered one's\n", cmdTexts},
    {"list", "print the names of the configurations, one per line", "", "", cmdList},
    {"check", "validate configuration NAME as the editors' OK does; exit 1 when a rule fails", "NAME",
     "", cmdCheck},
    {"show", "print what the editors would show for NAME, one field per line", "NAME", "", cmdShow},
    {"compile", "write NAME's bin/bank1.bin and bin/bank2.bin and print their sizes", "NAME", "",
     cmdCompile},
    {"update", "compile NAME, write the job file and run the updater for the device at ADDR",
     "NAME --address ADDR [--option 0|1|2] [--no-read-back]",
     "  --address ADDR    the device's numeric IPv4 address (required)\n"
     "  --option 0|1|2    0 firmware and configuration (default), 1 firmware only,\n"
     "                    2 configuration only\n"
     "  --no-read-back    skip reading the configuration back\n",
     cmdUpdate},
    {"dump", "decode a bank1.bin or bank2.bin; exit 1 for a bad checksum or address", "FILE", "",
     cmdDump},
    {"lint", "print what the device would fail on or warn about (certificates, keys, variables, "
             "image size), most serious first; exit 1 when there is any",
     "NAME [--at DATE] [--format text|json]",
     "  --at DATE         judge certificate dates at DATE (2027-03-01) instead of now\n"
     "  --format json     print the findings as a JSON array\n",
     cmdLint},
    {"map", "show which variable uses each byte of the 1438-byte data array, overlaps flagged",
     "NAME [--svg FILE]", "  --svg FILE        draw the map as an SVG picture into FILE\n", cmdMap},
    {"export-variables", "write the variable list as CSV (to standard output without FILE)",
     "NAME [FILE] [--delimiter ,|;|tab]",
     "  --delimiter D     field delimiter: ',' (default), ';' for decimal-comma locales, or tab\n",
     cmdExportVariables},
    {"import-variables", "replace the variable list with a CSV file, after the editor's checks pass",
     "NAME FILE", "", cmdImportVariables},
    {"import-cert", "append every certificate of the PEM files to the known-certificate list",
     "NAME FILE... [--mnemonic TEXT]",
     "  --mnemonic TEXT   the mnemonic of the new rows (default: each certificate's common name)\n",
     cmdImportCert},
    {"export-certs", "write each known certificate as its own .pem file in DIR", "NAME DIR", "",
     cmdExportCerts},
    {"help", "show this help, or COMMAND's usage", "[COMMAND]", "", cmdHelp},
};

const CliCommand *findCommand(const QString &name)
{
    for (const CliCommand &c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

QString commandNames()
{
    QStringList names;
    for (const CliCommand &c : kCommands)
        names << QLatin1String(c.name);
    return names.join(QStringLiteral(", "));
}

QString usageLine(const QString &program)
{
    return QStringLiteral("usage: %1 [-h] [-v] [--workspace DIR] COMMAND [ARGUMENTS]\n"
                          "Commands: %2. Run '%1 --help' for their options.\n")
        .arg(program, commandNames());
}

QString synopsis(const QString &program, const CliCommand &c)
{
    QString s = program + QStringLiteral(" [--workspace DIR] ") + QLatin1String(c.name);
    if (*c.synopsis)
        s += u' ' + QLatin1String(c.synopsis);
    return s;
}

QString commandHelp(const QString &program, const CliCommand &c)
{
    QString s = QStringLiteral("Usage: ") + synopsis(program, c) + u'\n' + QLatin1String(c.summary)
                + QStringLiteral(".\n");
    if (*c.options)
        s += QStringLiteral("\nOptions:\n") + QLatin1String(c.options);
    return s;
}

QString versionText(const QString &program)
{
    return QStringLiteral("%1 (Configurator %2) %3\n")
        .arg(program, Build::SoftwareCode, Build::SoftwareVersion);
}

QString helpText(const QString &program)
{
    QString s = QStringLiteral("Usage: %1 [OPTIONS] [COMMAND [ARGUMENTS]]\n").arg(program);
    s += QStringLiteral("Edits, checks and compiles the configurations of the %1 gateway (%2).\n"
                        "With no command, configurator starts its windows. configurator-cli runs the\n"
                        "same commands without the window libraries; no command needs a display.\n")
             .arg(Build::SoftwareCode, Build::SoftwareDesc);
    s += QStringLiteral("\nOptions:\n"
                        "  -h, --help        show this help; COMMAND --help shows one command's\n"
                        "  -v, --version     print the name and version\n"
                        "  --workspace DIR   keep the settings, MASTER, PROJECTS and LANGUAGE in DIR\n"
                        "                    (created when missing)\n"
                        "\nCommands:\n");
    for (const CliCommand &c : kCommands) {
        const QString name = QLatin1String(c.name) + u' ' + QLatin1String(c.synopsis);
        s += QStringLiteral("  %1\n      %2\n").arg(name.trimmed(), QLatin1String(c.summary));
        for (const QString &line : QString::fromLatin1(c.options).split(u'\n', Qt::SkipEmptyParts))
            s += QStringLiteral("      ") + line + u'\n';
        s += u'\n';
    }
    s += QStringLiteral("Exit codes:\n"
                        "  0   success\n"
                        "  1   the check, the compile, the dump, an import or the update failed;\n"
                        "      lint found something\n"
                        "  2   usage error, configuration not found, unreadable input, or no display\n"
                        "      for the windows\n"
                        "  3   update: \"Device Not Found!\"\n"
                        "  4   update: \"Error!!! Check the Ip Address\"\n"
                        "  5   update: the updater could not start, failed or still ran at the limit\n");
    return s;
}

int cmdHelp(CliContext &ctx)
{
    if (ctx.args.isEmpty()) {
        ctx.out << helpText(ctx.program);
        return ExitOk;
    }
    const CliCommand *c = ctx.args.size() == 1 ? findCommand(ctx.args.first()) : nullptr;
    if (!c)
        return usageError(ctx, QStringLiteral("unknown command \"%1\"").arg(ctx.args.join(u' ')));
    ctx.out << commandHelp(ctx.program, *c);
    return ExitOk;
}

bool asksForHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

} // namespace

int usageError(CliContext &ctx, const QString &error)
{
    ctx.err << ctx.program;
    if (ctx.command)
        ctx.err << " " << ctx.command->name;
    ctx.err << ": " << error << "\n";
    if (ctx.command)
        ctx.err << "usage: " << synopsis(ctx.program, *ctx.command) << "\n";
    else
        ctx.err << usageLine(ctx.program);
    return ExitUsage;
}

int runCli(const QString &appDir, const QStringList &args, QTextStream &out, QTextStream &err,
           const QString &program)
{
    CliContext ctx{appDir, args.mid(1), out, err, nullptr, program};
    ctx.command = args.isEmpty() ? nullptr : findCommand(args.first());
    if (!ctx.command)
        return usageError(ctx, args.isEmpty() ? QStringLiteral("no command given")
                                              : QStringLiteral("unknown command \"%1\"").arg(args.first()));
    if (asksForHelp(ctx.args)) {
        out << commandHelp(program, *ctx.command);
        return ExitOk;
    }
    return ctx.command->run(ctx);
}

int runMain(int argc, char *argv[], DesktopStart desktop)
{
    // Both executables share one per-user folder.
    QCoreApplication::setApplicationName(QStringLiteral("configurator"));
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const QString program =
        args.isEmpty() ? QStringLiteral("configurator") : QFileInfo(args.first()).fileName();
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser parser;
    // Everything after the command name is the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption workspace(QStringLiteral("workspace"), QString(), QStringLiteral("DIR"));
    parser.addOptions({help, version, workspace});
    if (!parser.parse(args)) {
        CliContext ctx{QString(), args, out, err, nullptr, program};
        return usageError(ctx, parser.errorText());
    }
    if (parser.isSet(help)) {
        out << helpText(program);
        return ExitOk;
    }
    if (parser.isSet(version)) {
        out << versionText(program);
        return ExitOk;
    }
    QString appDir = parser.isSet(workspace) ? parser.values(workspace).constLast() : QString();
    // A folder given on the command line is the user's to have; create it.
    if (!appDir.isEmpty())
        QDir().mkpath(appDir);
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty() && desktop) {
        out.flush();
        return desktop(argc, argv, appDir);
    }
    // An unknown command ends with its usage error before anything starts.
    if (rest.isEmpty() || !findCommand(rest.first()))
        return runCli(appDir, rest, out, err, program);
    QCoreApplication app(argc, argv);
    if (appDir.isEmpty())
        appDir = defaultAppDir(QCoreApplication::applicationDirPath());
    const int code = runCli(appDir, rest, out, err, program);
    out.flush();
    err.flush();
    return code;
}

bool startAndOpen(CliContext &ctx, Workspace &ws, TextTable &texts, const QString &name)
{
    startUp(ws, texts, ctx.appDir);
    if (openConfiguration(ws, name))
        return true;
    ctx.err << "configuration not found: " << name << " (in "
            << QDir::toNativeSeparators(ws.ProjectsDir) << ")\n";
    return false;
}
