#include "app/cli/CliOptions.h"
#include "app/cli/ConfigurationFiles.h"
#include "core/CertificatePem.h"
#include "base/FileWrite.h"
#include "base/TextRules.h"

#include <QDir>


int cmdExportCerts(CliContext &ctx)
{
    CliArgs args;
    QString error;
    if (!splitArgs(ctx.args, {}, args, error))
        return usageError(ctx, error);
    if (args.positional.size() != 2)
        return usageError(ctx, QStringLiteral("expected NAME and DIR"));
    ConfigurationFiles files;
    if (const int code = loadNamedConfiguration(ctx, "export-certs", args.positional.first(), files);
        code != ExitOk)
        return code;
    const QDir dir(args.positional.at(1));
    if (!QDir().mkpath(dir.path())) {
        ctx.err << QDir::toNativeSeparators(dir.path()) << ": cannot create the folder\n";
        return ExitFailed;
    }
    // The stored rows, enabled or not; each text exactly as the list holds it.
    for (int n = 0; n < files.knownCerts.size(); ++n) {
        const TKnown_Cert_Row &row = files.knownCerts[n];
        if (isBlankLow(row.Certificate))
            break;
        const QString path = dir.filePath(knownCertFileName(n + 1, row.Mnemonic));
        if (!writeFileAtomic(path, row.Certificate.toUtf8(), &error)) {
            ctx.err << error << "\n";
            return ExitFailed;
        }
        ctx.out << QDir::toNativeSeparators(path) << "\n";
    }
    return ExitOk;
}
