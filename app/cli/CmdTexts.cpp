/*
 * Writes the current texts, or those of --language, to standard output as the bytes of a language
 * file.
 */
#include "app/cli/Cli.h"

#include "app/cli/CliTexts.h"
#include "core/Workspace.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QIODevice>

int cmdTexts(CliContext &ctx)
{
    // Every argument is checked before start-up creates the workspace's folders.
    if (!ctx.args.isEmpty())
        return usageError(ctx, tx(CliText::UnexpectedArgument, {u'"' + ctx.args.first() + u'"'}));
    Workspace ws;
    TextTable texts;
    startUp(ws, texts, ctx.appDir);
    if (ctx.isSet(QStringLiteral("language"))) {
        QString name = ctx.value(QStringLiteral("language"));
        Load_Language(texts, languageDirs(ws), name);
    }
    // The bytes below go straight to the device, past the stream's buffer; without the flush,
    // buffered text would come out after them.
    ctx.out.flush();
    ctx.out.device()->write(languageFileBytes(texts));
    return ExitOk;
}
