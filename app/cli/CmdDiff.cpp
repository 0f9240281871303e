/*
 * Loads two named configurations and prints how they differ, either by their compiled images or by
 * the comparison made for the device. Both ways end in one list of differences, which feeds the
 * output and the exit code. ExitFailed therefore means a difference that reaches the device, and a
 * comparison that cannot be made returns ExitUsage instead.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"
#include "compiler/ImageDump.h"
#include "compiler/ImageMeaning.h"
#include "core/ConfigurationDiff.h"
#include "text/Message.h"

int cmdDiff(CliContext &ctx)
{
    const QString format = ctx.value(QStringLiteral("format"));
    if (ctx.args.size() != 2 || (format != u"text" && format != u"json"))
        return usageError(ctx, tx(CliText::TwoNames));
    ConfigurationFiles files[2];
    for (int i = 0; i < 2; ++i)
        if (const int code = loadNamedConfiguration(ctx, "diff", ctx.args.at(i), files[i]); code != ExitOk)
            return code;
    QList<Difference> differences;
    if (ctx.isSet(QStringLiteral("images"))) {
        const Result<QList<Difference>> compared = compareCompiledImages(files[0].conf, files[1].conf);
        if (!compared.ok) {
            ctx.err << compared.error << "\n";
            return ExitUsage;
        }
        differences = compared.value;
    } else {
        const DeviceComparison compared = compareForDevice(files[0].conf, files[1].conf);
        // notCompiled is the index of the configuration that failed to compile and picks its name
        // from the arguments; a negative value means there was none. This is only a notice: the
        // differences found are still printed.
        if (compared.notCompiled >= 0)
            ctx.err << terminalText(
                tx(CliText::OnlyTexts, {ctx.args.at(compared.notCompiled), compared.compileError}))
                    << "\n";
        differences = compared.differences;
    }
    if (format == u"json")
        ctx.out << QString::fromUtf8(differencesJson(differences));
    else
        for (const Difference &d : differences)
            ctx.out << terminalText(differenceLine(d)) << "\n";
    // A difference of the texts alone leaves the device as it is.
    return reachesDevice(differences) ? ExitFailed : ExitOk;
}
