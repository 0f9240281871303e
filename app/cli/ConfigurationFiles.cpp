/*
 * Opens a configuration and loads its three files for the commands, stopping with a message and an
 * exit code at the first problem.
 */
#include "app/cli/ConfigurationFiles.h"

// command is kept for the callers; the usage text comes from ctx.command.
int loadConfigurationFiles(CliContext &ctx, const char * /*command*/, ConfigurationFiles &files)
{
    if (ctx.args.size() != 1)
        return usageError(ctx, QStringLiteral("one configuration name expected"));
    const QString name = ctx.args.first();
    if (!startAndOpen(ctx, files.ws, files.texts, name))
        return ExitUsage;
    // Locked before the files are read, so that what a command later saves is based on contents no
    // other holder of the lock could change meanwhile.
    if (files.forChange) {
        if (const FileResult r = files.lock.acquire(files.ws.ProjectDir); !r.ok) {
            ctx.err << r.error << "\n";
            return ExitFailed;
        }
    }
    // All three are loaded before any result is looked at; with several failures, the first in
    // this order is reported.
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
