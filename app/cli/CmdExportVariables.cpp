/*
 * Writes the variables of one configuration as CSV, to ctx.out or, when a second argument names
 * one, to a file. The file gets the bytes as they are, while the stream gets decoded text.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/FileWrite.h"
#include "core/VariableCsv.h"
#include "text/Message.h"

int cmdExportVariables(CliContext &ctx)
{
    // Only the delimiters that import-variables recognises.
    const QString d = ctx.value(QStringLiteral("delimiter"));
    // A value such as "||" becomes the null character, which is not among the accepted delimiters,
    // so the check below turns it into a usage error.
    const QChar delimiter = d == u"tab" ? QChar(u'\t') : d.size() == 1 ? d[0] : QChar();
    if (ctx.args.isEmpty() || ctx.args.size() > 2 || !QStringLiteral(",;\t").contains(delimiter))
        return usageError(ctx, tx(CliText::ExportArguments));
    ConfigurationFiles files;
    if (const int code = loadNamedConfiguration(ctx, "export-variables", ctx.args.first(), files);
        code != ExitOk)
        return code;
    const QByteArray csv = variablesToCsv(files.conf.variables, delimiter);
    if (ctx.args.size() == 1) {
        // Decoding would drop the BOM; the stream encodes it back as UTF-8.
        ctx.out << QChar(0xFEFF) << QString::fromUtf8(csv.mid(3));
        return ExitOk;
    }
    if (const FileResult w = writeFileAtomic(userNamedPath(ctx.args.at(1)), csv); !w.ok) {
        ctx.err << w.error << "\n";
        return ExitFailed;
    }
    return ExitOk;
}
