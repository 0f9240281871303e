/*
 * Opens a configuration by name and fills one ConfigurationFiles, from its project folder or, for
 * NAME@REV, from the history. For a revision, the files are written to a temporary folder and the
 * workspace is pointed there, so both ways end in the same loadConfiguration. A command that sets
 * forChange gets the project folder only, with the lock taken before the files are read.
 */
#include "app/cli/ConfigurationFiles.h"

#include "app/cli/CliTexts.h"
#include "base/FileWrite.h"
#include "base/TerminalText.h"
#include "core/ConfigurationLock.h"
#include "history/History.h"
#include "history/HistoryTexts.h"
#include "text/Message.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

int openHistory(CliContext &ctx, const Workspace &ws, std::shared_ptr<HistoryRepository> &repo)
{
    auto opened = HistoryRepository::open(HistoryRepository::pathFor(ws.AppDir), false);
    if (!opened.ok) {
        ctx.err << terminalText(tx(HistoryText::Off, {opened.error})) << "\n";
        return ExitUsage;
    }
    // May be null with ExitOk, so callers test repo before they use it.
    repo = opened.value;
    return ExitOk;
}

namespace {

// NAME@REV's files, written into a private folder for the one loader to read.
int loadRevision(CliContext &ctx, const QString &name, const QString &rev, ConfigurationFiles &files)
{
    // Opens plain NAME, without the revision, which also gives files.ws the AppDir that
    // openHistory needs.
    if (!startAndOpen(ctx, files.ws, files.texts, name))
        return ExitUsage;
    std::shared_ptr<HistoryRepository> repo;
    if (const int code = openHistory(ctx, files.ws, repo); code != ExitOk)
        return code;
    const Result<RevisionFiles> at =
        repo ? repo->filesAt(name, rev) : Result<RevisionFiles>::failure(tx(HistoryText::None));
    if (!at.ok) {
        ctx.err << terminalText(at.error) << "\n";
        return ExitUsage;
    }
    // Removed with its files when this function returns. Afterwards files.conf holds the loaded
    // content, while the paths in files.ws still name the removed folder and serve only for their
    // file names.
    QTemporaryDir dir;
    for (const auto &[fileName, bytes] : at.value)
        if (const FileResult w = writeFileAtomic(QDir(dir.path()).filePath(fileName), bytes, true); !w.ok) {
            ctx.err << terminalText(w.error) << "\n";
            return ExitUsage;
        }
    files.ws.ProjectDir = dir.path();
    Set_Files(files.ws);
    Result<Configuration> loaded = loadConfiguration(files.ws);
    if (!loaded.ok) {
        ctx.err << terminalText(loaded.error) << "\n";
        return ExitUsage;
    }
    files.conf = std::move(loaded.value);
    return ExitOk;
}

} // namespace

// command is kept for the callers; the usage text comes from ctx.command.
int loadConfigurationFiles(CliContext &ctx, const char * /*command*/, ConfigurationFiles &files)
{
    if (ctx.args.size() != 1)
        return usageError(ctx, tx(CliText::OneName));
    const QString name = ctx.args.first();
    // The last @ divides: "a@b@3" is revision "3" of "a@b". Without an @ the index is -1, and "@3"
    // gives 0, so neither is taken for a revision. A folder under PROJECTS with the full typed
    // name wins over the history.
    const qsizetype at = name.lastIndexOf(u'@');
    if (at > 0 && !files.forChange
        && !QFileInfo(QDir(ctx.appDir).filePath(QStringLiteral("PROJECTS/") + name)).isDir())
        return loadRevision(ctx, name.left(at), name.mid(at + 1), files);
    if (!startAndOpen(ctx, files.ws, files.texts, name))
        return ExitUsage;
    std::shared_ptr<ConfigurationLock> lock;
    if (files.forChange) {
        // Taken before the load, so that what the command later saves rests on files read under
        // the lock. For commands that only read, lock stays null.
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
