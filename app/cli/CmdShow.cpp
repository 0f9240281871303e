/*
 * Prints the three files of a configuration, each under its file name in brackets. The first is
 * shown as element=value lines, the two tables as fields with their row number, counted from 1.
 * forChange stays false, so no lock is taken and NAME@REV works here too.
 */
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"
#include "base/TextRules.h"
#include "text/Message.h"

#include <QFileInfo>

namespace {

// What the form's controls show for an element: list choices by their text,
// secrets masked as its edits mask them.
QString shownValue(const QString &element, const QString &written)
{
    // The mask has a fixed length and does not tell how long the secret is; an empty secret stays
    // empty, so one can see that it is not set.
    if (isSecretElement(element))
        return written.isEmpty() ? QString() : QStringLiteral("********");
    return terminalText(elementShownText(element, written));
}

void heading(CliContext &ctx, const QString &path)
{
    ctx.out << "[" << QFileInfo(path).fileName() << "]\n";
}

void field(CliContext &ctx, int row, const QString &name, const QString &value)
{
    ctx.out << tx(CliText::ShownField, {QString::number(row), name, terminalText(value)}) << "\n";
}

} // namespace

int cmdShow(CliContext &ctx)
{
    ConfigurationFiles files;
    if (const int code = loadConfigurationFiles(ctx, "show", files); code != ExitOk)
        return code;
    heading(ctx, files.ws.ParGenFile);
    for (const auto &[element, written] : parGenElements(files.conf.parGen))
        ctx.out << element << "=" << shownValue(element, written) << "\n";

    heading(ctx, files.ws.IEC61850VariablesFile);
    for (int n = 0; n < files.conf.variables.size(); ++n) {
        const TIEC61850_Var_Row &r = files.conf.variables[n];
        // The first row with a blank name ends the table: with names A, B, blank, C only rows 1
        // and 2 are printed.
        if (isBlankLow(r.Name))
            break;
        for (const auto &[name, value] : variableRowAttributes(r))
            field(ctx, n + 1, name, value);
    }

    heading(ctx, files.ws.TLSKnownCertFile);
    for (int n = 0; n < files.conf.knownCerts.size(); ++n) {
        const TKnown_Cert_Row &r = files.conf.knownCerts[n];
        // The same rule by certificate: a row with just a mnemonic ends the list.
        if (isBlankLow(r.Certificate))
            break;
        field(ctx, n + 1, QStringLiteral("Enable"), r.Enable ? QStringLiteral("Y") : QStringLiteral("N"));
        field(ctx, n + 1, QStringLiteral("Certificate"), r.Certificate);
        field(ctx, n + 1, QStringLiteral("Mnemonic"), r.Mnemonic);
    }
    return ExitOk;
}
