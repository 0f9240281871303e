/*
 * Opens one configuration, compiles it, writes its two images and prints their sizes.
 */
#include "app/cli/Cli.h"

#include "compiler/Compiler.h"
#include "core/Workspace.h"
#include "text/TextTable.h"

int cmdCompile(CliContext &ctx)
{
    if (ctx.args.size() != 1)
        return usageError(ctx, QStringLiteral("one configuration name expected"));
    Workspace ws;
    TextTable texts;
    if (!startAndOpen(ctx, ws, texts, ctx.args.first()))
        return ExitUsage;
    CompiledImages images;
    const FileResult result = compileAndWriteImages(ws, images);
    // The sizes are printed after this check, so they appear only when compiling and writing both
    // succeeded.
    if (!result.ok) {
        ctx.err << result.error << "\n";
        return ExitFailed;
    }
    ctx.out << "bank1.bin: " << images.bank1.size() << " bytes\n"
            << "bank2.bin: " << images.bank2.size() << " bytes\n";
    return ExitOk;
}
