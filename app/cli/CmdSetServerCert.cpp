/*
 * Replaces a configuration's server certificate with the text of a file. The text is first checked
 * against the loaded configuration and the current UTC time, and a single finding is enough to
 * leave the configuration unsaved.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"

#include "base/TerminalText.h"
#include "lint/CertificateLint.h"
#include "lint/Finding.h"
#include "text/Message.h"

int cmdSetServerCert(CliContext &ctx)
{
    if (ctx.args.size() != 2)
        return usageError(ctx, tx(CliText::NameAndFile));
    ConfigurationFiles files;
    files.forChange = true;
    if (const int code = loadNamedConfiguration(ctx, "set-server-cert", ctx.args.first(), files);
        code != ExitOk)
        return code;
    QByteArray bytes;
    if (const int code = readInputFile(ctx, ctx.args.at(1), bytes); code != ExitOk)
        return code;
    const QString text = QString::fromUtf8(bytes);
    // Two results stop the command: a failed check, which carries one error, and a list of
    // findings, which are printed one per line. Only an ok result with an empty list goes on to
    // the save.
    const Result<QList<LintFinding>> refusals =
        serverCertificateRefusals(files.conf, text, QDateTime::currentDateTimeUtc());
    if (!refusals.ok) {
        ctx.err << terminalText(refusals.error) << "\n";
        return ExitFailed;
    }
    if (!refusals.value.isEmpty()) {
        ctx.err << tx(3212) << "\n";
        for (const LintFinding &f : refusals.value)
            ctx.err << terminalText(findingLine(f)) << "\n";
        return ExitFailed;
    }
    // The edit is made on a copy, so the other elements are saved as they were loaded.
    ParGenData p = files.conf.parGen;
    p.TLS_Server_Server_Certificate = text;
    if (const FileResult r = saveParGen(files.conf, p); !r.ok) {
        ctx.err << terminalText(r.error) << "\n";
        return ExitFailed;
    }
    ctx.out << tx(3216, {terminalText(files.conf.name)}) << "\n";
    return ExitOk;
}
