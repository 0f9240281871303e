#include "app/cli/ConfigurationFiles.h"

#include "app/cli/CliTexts.h"
#include "core/ConfigurationLock.h"
#include "text/Message.h"

// command is kept for the callers; the usage text comes from ctx.command.
int loadConfigurationFiles(CliContext &ctx, const char * /*command*/, ConfigurationFiles &files)
{
    if (ctx.args.size() != 1)
        return usageError(ctx, tx(CliText::OneName));
    const QString name = ctx.args.first();
    if (!startAndOpen(ctx, files.ws, files.texts, name))
        return ExitUsage;
    std::shared_ptr<ConfigurationLock> lock;
    if (files.forChange) {
        lock = std::make_shared<ConfigurationLock>();
        if (const FileResult r = lock->acquire(files.ws.ProjectDir); !r.ok) {
            ctx.err << r.error << "\n";
            return ExitFailed;
        }
    }
    Result<Configuration> loaded = loadConfiguration(files.ws, std::move(lock));
    if (!loaded.ok) {
        ctx.err << loaded.error << "\n";
        return ExitUsage;
    }
    files.conf = std::move(loaded.value);
    return ExitOk;
}
