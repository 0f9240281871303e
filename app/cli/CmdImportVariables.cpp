/*
 * Replaces the variables of a configuration with the rows of a CSV file and prints how many were
 * stored. The configuration is loaded for change first, then the file is read and checked, and the
 * save comes last, so a rejected file leaves the stored variables as they were.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"
#include "base/TextRules.h"
#include "core/VariableCsv.h"
#include "text/Message.h"

int cmdImportVariables(CliContext &ctx)
{
    if (ctx.args.size() != 2)
        return usageError(ctx, tx(CliText::NameAndFile));
    ConfigurationFiles files;
    files.forChange = true;
    if (const int code = loadNamedConfiguration(ctx, "import-variables", ctx.args.first(), files);
        code != ExitOk)
        return code;
    const QString path = ctx.args.at(1);
    QByteArray bytes;
    if (const int code = readInputFile(ctx, path, bytes); code != ExitOk)
        return code;
    const Result<CsvVariables> read = checkedVariablesFromCsv(bytes, files.texts);
    if (!read.ok) {
        ctx.err << terminalText(path) << ": " << terminalText(read.error) << "\n"; // it may quote a cell
        return ExitFailed;
    }
    const QList<TIEC61850_Var_Row> &rows = read.value.rows;
    if (const FileResult r = saveVariables(files.conf, rows); !r.ok) {
        ctx.err << r.error << "\n";
        return ExitFailed;
    }
    // The count ends at the first row with a blank name, not at the end of the list: the names
    // "a", "b", "", "c" count as 2.
    int stored = 0;
    while (stored < rows.size() && !isBlankLow(rows[stored].Name))
        ++stored;
    ctx.out << tx(CliText::ImportedRows, {QStringLiteral("IEC61850_Variables.xml"), QString::number(stored)})
            << "\n";
    return ExitOk;
}
