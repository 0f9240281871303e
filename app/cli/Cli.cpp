#include "app/cli/Cli.h"

#include "core/Workspace.h"

#include <QDir>

namespace {

struct Command
{
    const char *name;
    int (*run)(CliContext &);
};

const Command kCommands[] = {
    {"texts", cmdTexts}, {"check", cmdCheck},   {"show", cmdShow},
    {"compile", cmdCompile}, {"update", cmdUpdate}, {"dump", cmdDump},
    {"lint", cmdLint}, {"map", cmdMap},
    {"export-variables", cmdExportVariables}, {"import-variables", cmdImportVariables},
    {"import-cert", cmdImportCert}, {"export-certs", cmdExportCerts},
};

const Command *findCommand(const QString &name)
{
    for (const Command &c : kCommands)
        if (name == QLatin1String(c.name))
            return &c;
    return nullptr;
}

} // namespace

bool parseGlobalOptions(QStringList &args, QString &appDir, QString *error)
{
    while (!args.isEmpty() && args.first() == QLatin1String("--workspace")) {
        if (args.size() < 2) {
            if (error)
                *error = QStringLiteral("--workspace needs a folder");
            return false;
        }
        appDir = args.at(1);
        args.remove(0, 2);
    }
    return true;
}

bool isCliCommand(const QStringList &args)
{
    return !args.isEmpty() && (findCommand(args.first()) || args.first() == QLatin1String("--help"));
}

int runCli(const QString &appDir, const QStringList &args, QTextStream &out, QTextStream &err)
{
    const Command *command = args.isEmpty() ? nullptr : findCommand(args.first());
    if (!command) {
        err << "usage: configurator [--workspace DIR] [texts|check|show|compile|update|dump] ...\n";
        return args.value(0) == QLatin1String("--help") ? ExitOk : ExitUsage;
    }
    CliContext ctx{appDir, args.mid(1), out, err};
    return command->run(ctx);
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
