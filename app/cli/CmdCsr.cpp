/*
 * Builds a certificate request from the key, key password and certificate stored in the
 * configuration, with the subject and alternative names optionally taken from the command line.
 * The PEM text then goes to the named file or, without one, to ctx.out.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/ConfigurationFiles.h"

#include "base/FileWrite.h"
#include "base/TerminalText.h"
#include "core/CertificateRenewal.h"
#include "text/Message.h"

void requestOptions(const CliContext &ctx, RequestInput &input)
{
    // The given flags keep an option that was set to an empty value apart from one that was left
    // out.
    input.subjectGiven = ctx.isSet(QStringLiteral("subject"));
    input.subject = ctx.value(QStringLiteral("subject"));
    input.sanGiven = ctx.isSet(QStringLiteral("san"));
    // Empty parts are dropped, so "a,,b" gives two names.
    input.san = ctx.value(QStringLiteral("san")).split(u',', Qt::SkipEmptyParts);
}

int writeRequest(CliContext &ctx, const QString &file, const QByteArray &pem)
{
    if (file.isEmpty()) {
        ctx.out << QString::fromLatin1(pem);
        return ExitOk;
    }
    if (const FileResult w = writeFileAtomic(userNamedPath(file), pem); !w.ok) {
        ctx.err << terminalText(w.error) << "\n";
        return ExitFailed;
    }
    ctx.out << tx(3214, {terminalText(file)}) << "\n";
    return ExitOk;
}

int cmdCsr(CliContext &ctx)
{
    ConfigurationFiles files;
    // Under the lock: a request of a key that a save is just replacing would belong to neither.
    files.forChange = true;
    if (const int code = loadConfigurationFiles(ctx, "csr", files); code != ExitOk)
        return code;
    const ParGenData &p = files.conf.parGen;
    RequestInput input{p.TLS_Server_Key.toUtf8(), p.TLS_Server_Key_Password.toUtf8(),
                       p.TLS_Server_Server_Certificate.toUtf8()};
    requestOptions(ctx, input);
    const Result<QByteArray> request = certificateRequest(input);
    // Overwritten before the result is looked at, so the failing and the successful path both pass
    // here.
    input.keyPassword.fill('\0');
    if (!request.ok) {
        ctx.err << terminalText(request.error) << "\n";
        return ExitFailed;
    }
    return writeRequest(ctx, ctx.value(QStringLiteral("out")), request.value);
}
