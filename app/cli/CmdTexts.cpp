#include "app/cli/Cli.h"

#include "core/Workspace.h"
#include "text/TextTable.h"

#include <QIODevice>

int cmdTexts(CliContext &ctx)
{
    Workspace ws;
    TextTable texts;
    startUp(ws, texts, ctx.appDir);
    QStringList args = ctx.args;
    if (!args.isEmpty()) {
        if (args.first() != QLatin1String("--language"))
            return usageError(ctx, QStringLiteral("unexpected argument \"%1\"").arg(args.first()));
        if (args.size() != 2)
            return usageError(ctx, QStringLiteral("--language needs one NAME"));
        QString name = args.at(1);
        Load_Language(texts, languageDirs(ws), name);
    }
    ctx.out.flush();
    ctx.out.device()->write(languageFileBytes(texts));
    return ExitOk;
}
