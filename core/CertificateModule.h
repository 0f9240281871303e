#pragma once

#include "base/Module.h"
#include "base/Result.h"
#include "core/CompiledTls.h"
#include "core/LintFinding.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// The certificate code on libcrypto is the module configurator-certificates, loaded when a
// command or window first reads a certificate: the commands that never do (compile, say)
// start without libcrypto, which costs a start a millisecond or more.

// Names the module file to load instead of the installed one (a test names the one it built);
// empty to look where the installed program looks. Unloads the module in use.
void setCertificateModuleFile(const QString &file);

// The function the module exports as symbol, or why the module cannot be loaded.
Result<QFunctionPointer> certificateModuleFunction(const char *symbol);

template<typename Function>
Result<Function> certificateFunction(const char *symbol)
{
    return typedModuleFunction<Function>(certificateModuleFunction(symbol));
}

// What libcrypto reads of one PEM certificate.
struct DecodedCertificate
{
    QString pem; // under the plain CERTIFICATE label
    QByteArray der;
    QString commonName;
};

// Decodes one PEM block (CERTIFICATE, X509 CERTIFICATE or TRUSTED CERTIFICATE); false unless
// libcrypto decodes all of it, its public key and validity dates included.
using DecodeCertificateFunction = bool (*)(const QByteArray &pemBlock, DecodedCertificate &decoded);
inline constexpr char DecodeCertificateSymbol[] = "configuratorDecodeCertificate";

// Checks the certificate and key texts of tls with libcrypto at time at (lintCertificates in lint/).
// The module holds its own copy of the text table's state: texts is the language the findings
// are said in.
class TextTable;
using LintCertificatesFunction = void (*)(const CompiledTls &tls, const QDateTime &at, const TextTable &texts,
                                          QList<LintFinding> &findings);
inline constexpr char LintCertificatesSymbol[] = "configuratorLintCertificates";
