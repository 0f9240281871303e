/*
 * Makes a private key and a certificate request for it, and stores the key with its password in
 * the configuration. The password is read before the key is made, because the key is created with
 * it. The save comes before the request is written out, so a request that leaves this command
 * belongs to a key the configuration already holds.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/ConfigurationFiles.h"

#include "base/TerminalText.h"
#include "core/CertificateRenewal.h"
#include "text/Message.h"

#include <QFile>

namespace {

// The environment's password, else the first line of standard input; never an argument, which
// other users of the machine can read.
QByteArray newKeyPassword()
{
    QByteArray password = qgetenv(KeyPasswordVariable);
    if (!password.isEmpty())
        return password;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    password = in.readLine(4096);
    // Takes off either kind of line end: "abc\r\n" loses \n, then \r, and "abc" is left. A line of
    // nothing but "\n" becomes empty, which the caller refuses like a missing password.
    while (password.endsWith('\n') || password.endsWith('\r'))
        password.chop(1);
    return password;
}

} // namespace

int cmdNewKey(CliContext &ctx)
{
    const QString type = ctx.value(QStringLiteral("type"));
    if (!QStringList{"rsa3072", "p256", "p384"}.contains(type))
        return usageError(ctx, tx(3206, {quotedInput(type)}));
    ConfigurationFiles files;
    // Has the load take the configuration's lock, which files.conf then holds until after the
    // save.
    files.forChange = true;
    if (const int code = loadConfigurationFiles(ctx, "new-key", files); code != ExitOk)
        return code;
    QByteArray password = newKeyPassword();
    if (password.isEmpty()) {
        ctx.err << tx(3217, {QString::fromLatin1(KeyPasswordVariable)}) << "\n";
        return ExitFailed;
    }
    const Result<QByteArray> key = newPrivateKey(type, password);
    ParGenData p = files.conf.parGen;
    // The request is made before anything is stored: a refusal leaves the configuration as it was.
    RequestInput input{key.value, password, p.TLS_Server_Server_Certificate.toUtf8()};
    requestOptions(ctx, input);
    // A failed key hands its error on as the request's, so the one check below covers both steps.
    const Result<QByteArray> request =
        key.ok ? certificateRequest(input) : Result<QByteArray>::failure(key.error);
    input.keyPassword.fill('\0');
    if (!request.ok) {
        password.fill('\0');
        ctx.err << terminalText(request.error) << "\n";
        return ExitFailed;
    }
    p.TLS_Server_Key = QString::fromLatin1(key.value);
    p.TLS_Server_Key_Password = QString::fromUtf8(password);
    password.fill('\0');
    if (const FileResult r = saveParGen(files.conf, p); !r.ok) {
        ctx.err << terminalText(r.error) << "\n";
        return ExitFailed;
    }
    ctx.err << tx(3215) << "\n";
    return writeRequest(ctx, ctx.value(QStringLiteral("csr")), request.value);
}
