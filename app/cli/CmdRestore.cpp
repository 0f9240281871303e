/*
 * Puts a configuration back to a revision of its history. The configuration is loaded under its
 * lock first, then the history is opened and the revision as typed is resolved, and only the
 * resolved one is restored.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"
#include "history/History.h"
#include "history/HistoryTexts.h"
#include "text/Message.h"

int cmdRestore(CliContext &ctx)
{
    if (ctx.args.size() != 2)
        return usageError(ctx, tx(HistoryText::RestoreArguments));
    const QString rev = ctx.args.at(1);
    ConfigurationFiles files;
    files.forChange = true;
    if (const int code = loadNamedConfiguration(ctx, "restore", ctx.args.first(), files); code != ExitOk)
        return code;
    std::shared_ptr<HistoryRepository> repo;
    if (const int code = openHistory(ctx, files.ws, repo); code != ExitOk)
        return code;
    // openHistory may succeed with a null repo. That becomes a failure here, so the return below
    // is passed before repo is dereferenced.
    const Result<QString> resolved =
        repo ? repo->resolve(files.ws.ProjectName, rev) : Result<QString>::failure(tx(HistoryText::None));
    if (!resolved.ok) {
        ctx.err << terminalText(resolved.error) << "\n";
        return ExitUsage;
    }
    const FileResult restored = restoreRevision(*repo, files.conf, resolved.value);
    if (!restored.ok) {
        ctx.err << terminalText(restored.error) << "\n";
        return ExitFailed;
    }
    // Read after the restore, only for the message: if the log cannot be read, the revision is
    // left empty and the command still succeeds.
    const auto newest = repo->log(files.ws.ProjectName, 1);
    ctx.out << terminalText(tx(HistoryText::Restored,
                               {files.ws.ProjectName, resolved.value,
                                newest.ok && !newest.value.isEmpty() ? newest.value.first().rev : QString()}))
            << "\n";
    return ExitOk;
}
