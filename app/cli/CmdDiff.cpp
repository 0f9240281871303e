#include "app/cli/CliOptions.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"
#include "compiler/Compiler.h"
#include "compiler/ImageDump.h"
#include "core/ConfigurationDiff.h"

namespace {

// The images compiled in memory: bin/ stays as it is.
bool compileBoth(CliContext &ctx, ConfigurationFiles (&files)[2], CompiledImages (&images)[2])
{
    for (int i = 0; i < 2; ++i)
        if (const FileResult r = Compile_Images(files[i].ws, images[i]); !r.ok) {
            ctx.err << r.error << "\n";
            return false;
        }
    return true;
}

} // namespace

int cmdDiff(CliContext &ctx)
{
    const QString format = ctx.value(QStringLiteral("format"));
    if (ctx.args.size() != 2 || (format != u"text" && format != u"json"))
        return usageError(ctx, QStringLiteral("expected A and B; --format is text or json"));
    ConfigurationFiles files[2];
    for (int i = 0; i < 2; ++i)
        if (const int code = loadNamedConfiguration(ctx, "diff", ctx.args.at(i), files[i]); code != ExitOk)
            return code;
    QList<Difference> differences;
    if (ctx.isSet(QStringLiteral("images"))) {
        CompiledImages images[2];
        if (!compileBoth(ctx, files, images))
            return ExitUsage;
        differences = compareImages(QStringLiteral("bank1.bin"), images[0].bank1, images[1].bank1)
                      + compareImages(QStringLiteral("bank2.bin"), images[0].bank2, images[1].bank2);
    } else {
        differences = compareConfigurations({files[0].parGen, files[0].variables, files[0].knownCerts},
                                            {files[1].parGen, files[1].variables, files[1].knownCerts});
    }
    if (format == u"json")
        ctx.out << QString::fromUtf8(differencesJson(differences));
    else
        for (const Difference &d : differences)
            ctx.out << terminalText(differenceLine(d)) << "\n";
    return differences.isEmpty() ? ExitOk : ExitFailed;
}
