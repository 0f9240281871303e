#include "app/cli/ConfigurationFiles.h"

#include <QDir>

int loadConfigurationFiles(CliContext &ctx, const char *command, ConfigurationFiles &files)
{
    if (ctx.args.size() != 1) {
        ctx.err << "usage: configurator [--workspace DIR] " << command << " NAME\n";
        return ExitUsage;
    }
    const QString name = ctx.args.first();
    startUp(files.ws, files.texts, ctx.appDir);
    if (!openConfiguration(files.ws, name)) {
        ctx.err << "configuration not found: " << name << " (in "
                << QDir::toNativeSeparators(files.ws.ProjectsDir) << ")\n";
        return ExitUsage;
    }
    const FileResult results[] = {
        Load_ParGen(files.ws.ParGenFile, files.parGen),
        loadVariableList(files.ws.IEC61850VariablesFile, files.variables),
        loadKnownCertList(files.ws.TLSKnownCertFile, files.knownCerts),
    };
    for (const FileResult &r : results) {
        if (!r.ok) {
            ctx.err << r.error << "\n";
            return ExitUsage;
        }
    }
    return ExitOk;
}
