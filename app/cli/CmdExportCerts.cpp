#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"
#include "app/cli/ConfigurationFiles.h"
#include "core/CertificatePem.h"
#include "base/FileWrite.h"
#include "base/TerminalText.h"
#include "base/TextRules.h"
#include "base/Xml.h"
#include "text/Message.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

int cmdExportCerts(CliContext &ctx)
{
    if (ctx.args.size() != 2)
        return usageError(ctx, tx(CliText::NameAndDir));
    ConfigurationFiles files;
    if (const int code = loadNamedConfiguration(ctx, "export-certs", ctx.args.first(), files); code != ExitOk)
        return code;
    if (!QDir().mkpath(ctx.args.at(1))) {
        ctx.err << terminalText(tx(CliText::FolderNotCreated, {QDir::toNativeSeparators(ctx.args.at(1))}))
                << "\n";
        return ExitFailed;
    }
    // The folder the user named, its links resolved once; one placed later is refused.
    const QDir dir(QFileInfo(ctx.args.at(1)).canonicalFilePath());
    // The stored rows, enabled or not; each text exactly as the list holds it. All
    // are written in full before any is put in place: all files or none.
    std::vector<PreparedFile> prepared;
    for (int n = 0; n < files.conf.knownCerts.size(); ++n) {
        const TKnown_Cert_Row &row = files.conf.knownCerts[n];
        if (isBlankLow(row.Certificate))
            break;
        Result<PreparedFile> file =
            prepareFileAtomic(dir.filePath(knownCertFileName(n + 1, row.Mnemonic)), row.Certificate.toUtf8());
        if (!file.ok) {
            ctx.err << file.error << "\n";
            return ExitFailed;
        }
        prepared.push_back(std::move(file.value));
    }
    // Even when one cannot be put in place after another was: the earlier ones are undone.
    if (const FileResult r = commitAll(prepared, XmlDocument::MaxFileSize); !r.ok) {
        ctx.err << r.error << "\n";
        return ExitFailed;
    }
    for (const PreparedFile &file : prepared)
        ctx.out << QDir::toNativeSeparators(QDir(ctx.args.at(1)).filePath(QFileInfo(file.path()).fileName()))
                << "\n";
    return ExitOk;
}
