#include "app/cli/Cli.h"

#include "app/cli/CliTexts.h"
#include "compiler/Compiler.h"
#include "core/Workspace.h"
#include "text/Message.h"
#include "text/TextTable.h"

int cmdCompile(CliContext &ctx)
{
    if (ctx.args.size() != 1)
        return usageError(ctx, tx(CliText::OneName));
    Workspace ws;
    TextTable texts;
    if (!startAndOpen(ctx, ws, texts, ctx.args.first()))
        return ExitUsage;
    CompiledImages images;
    const FileResult result = compileAndWriteImages(ws, images);
    if (!result.ok) {
        ctx.err << result.error << "\n";
        return ExitFailed;
    }
    ctx.out << tx(CliText::FileBytes, {QStringLiteral("bank1.bin"), QString::number(images.bank1.size())})
            << "\n"
            << tx(CliText::FileBytes, {QStringLiteral("bank2.bin"), QString::number(images.bank2.size())})
            << "\n";
    return ExitOk;
}
