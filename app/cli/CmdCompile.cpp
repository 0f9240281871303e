/*
 * Opens the one named configuration, compiles it, writes two bank images and reports their sizes
 * as text or JSON; the JSON also carries a hash of each image. The arguments are checked before
 * the workspace is opened, so a wrong call compiles nothing. The report reads the images that the
 * compile step filled, so it comes only after that step succeeded.
 */
#include "app/cli/Cli.h"

#include "app/cli/CliTexts.h"
#include "compiler/Compiler.h"
#include "core/Workspace.h"
#include "fleet/FleetRun.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QJsonDocument>
#include <QJsonObject>

int cmdCompile(CliContext &ctx)
{
    const QString format = ctx.value(QStringLiteral("format"));
    if (ctx.args.size() != 1)
        return usageError(ctx, tx(CliText::OneName));
    if (format != u"text" && format != u"json")
        return usageError(ctx, tx(CliText::TextOrJson));
    Workspace ws;
    TextTable texts;
    if (!startAndOpen(ctx, ws, texts, ctx.args.first()))
        return ExitUsage;
    CompiledImages images;
    // A failure from here on returns ExitFailed, whereas a configuration that could not be opened
    // has already returned ExitUsage; a script can tell the two apart.
    const FileResult result = compileAndWriteImages(ws, images);
    if (!result.ok) {
        ctx.err << result.error << "\n";
        return ExitFailed;
    }
    if (format == u"json") {
        const QJsonObject o{{QStringLiteral("configuration"), ws.ProjectName},
                            {QStringLiteral("bank1_bytes"), images.bank1.size()},
                            {QStringLiteral("bank2_bytes"), images.bank2.size()},
                            {QStringLiteral("bank1_sha256"), imageSha256(images.bank1)},
                            {QStringLiteral("bank2_sha256"), imageSha256(images.bank2)}};
        ctx.out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
        return ExitOk;
    }
    ctx.out << tx(CliText::FileBytes, {QStringLiteral("bank1.bin"), QString::number(images.bank1.size())})
            << "\n"
            << tx(CliText::FileBytes, {QStringLiteral("bank2.bin"), QString::number(images.bank2.size())})
            << "\n";
    return ExitOk;
}
