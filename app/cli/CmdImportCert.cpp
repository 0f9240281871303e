/*
 * Adds the certificates of one or more PEM files to the known-certificate list of a configuration.
 * All files are first collected in one import, which is then appended to a copy of the stored rows
 * and saved once. A file that cannot be read or used ends the command before the save, so the
 * files before it are not stored either.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"
#include "core/CertificatePem.h"
#include "text/Message.h"

int cmdImportCert(CliContext &ctx)
{
    if (ctx.args.size() < 2)
        return usageError(ctx, tx(CliText::NameAndFiles));
    ConfigurationFiles files;
    // Has to be set before the load, which is the call that receives it.
    files.forChange = true;
    if (const int code = loadNamedConfiguration(ctx, "import-cert", ctx.args.first(), files); code != ExitOk)
        return code;
    // Without --mnemonic, the subject's common name tells the rows apart.
    std::optional<QString> mnemonic;
    if (ctx.isSet(QStringLiteral("mnemonic")))
        mnemonic = ctx.value(QStringLiteral("mnemonic"));
    CertificateImport import;
    for (const QString &path : ctx.args.mid(1)) {
        QByteArray bytes;
        if (const int code = readInputFile(ctx, path, bytes); code != ExitOk)
            return code;
        if (const FileResult r = addPemFile(import, bytes, files.conf.knownCerts, mnemonic); !r.ok) {
            ctx.err << terminalText(path) << ": " << terminalText(r.error) << "\n"; // it may quote a label
            return ExitFailed;
        }
    }
    const QList<TKnown_Cert_Row> &added = import.added;
    // A copy, so files.conf still holds the old rows when appendImport fails.
    QList<TKnown_Cert_Row> rows = files.conf.knownCerts;
    if (const FileResult r = appendImport(rows, import); !r.ok) {
        ctx.err << terminalText(r.error) << "\n"; // it may quote a common name
        return ExitFailed;
    }
    if (const FileResult r = saveKnownCerts(files.conf, rows); !r.ok) {
        ctx.err << r.error << "\n";
        return ExitFailed;
    }
    // The added rows are found again by their certificate text, because the import does not tell
    // their positions here. Row numbers start at 1: index 4 is printed as row 5.
    for (int n = 0; n < rows.size(); ++n)
        for (const TKnown_Cert_Row &a : added)
            if (rows[n].Certificate == a.Certificate)
                ctx.out << terminalText(tx(CliText::ImportedRow, {QStringLiteral("TLS_Known_Cert.xml"),
                                                                  QString::number(n + 1), a.Mnemonic}))
                        << "\n";
    return ExitOk;
}
