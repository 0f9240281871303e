#pragma once

#include "base/Module.h"
#include "base/Result.h"
#include "core/CompiledTls.h"
#include "core/LintFinding.h"
#include "text/Message.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TextTable;

// The certificate code on libcrypto is the module configurator-certificates, loaded when a
// command or window first reads a certificate: the commands that never do (compile, say)
// start without libcrypto, which costs a start a millisecond or more.

// Names the module file to load instead of the installed one (a test names the one it built);
// empty to look where the installed program looks. Unloads the module in use.
void setCertificateModuleFile(const QString &file);
// The file named so, or empty.
QString certificateModuleFile();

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
    // For people to read: the names one line each ("CN=…, O=…"), the validity in UTC,
    // the public key's kind ("RSA", "EC", "Ed25519") and size in bits.
    QString subject;
    QString issuer;
    QDateTime validFrom;
    QDateTime validTo;
    QString keyType;
    int keyBits = 0;
};

// Decodes one PEM block (CERTIFICATE, X509 CERTIFICATE or TRUSTED CERTIFICATE); false unless
// libcrypto decodes all of it, its public key and validity dates included.
using DecodeCertificateFunction = bool (*)(const QByteArray &pemBlock, DecodedCertificate &decoded);
inline constexpr char DecodeCertificateSymbol[] = "configuratorDecodeCertificate";

// Checks the certificate and key texts of tls with libcrypto at time at, warning of expiries
// within expiringDays (lintCertificates in lint/). The findings are worded in texts: the
// module's copy of the text layer does not know which language is shown.
using LintCertificatesFunction = void (*)(const CompiledTls &tls, const QDateTime &at, int expiringDays,
                                          const TextTable &texts, QList<LintFinding> &findings);
inline constexpr char LintCertificatesSymbol[] = "configuratorLintCertificates";

// What the module keeps between checks, by the texts' bytes: how many certificates it decoded
// and keys it opened since it was last emptied; forget empties it (tests).
struct CertificateCacheCounts
{
    qint64 decoded = 0;
    qint64 opened = 0;
};
using CertificateCacheFunction = CertificateCacheCounts (*)(bool forget);
inline constexpr char CertificateCacheSymbol[] = "configuratorCertificateCache";
// The moments at which a check of tls may find otherwise than a moment before
// (certificateMoments in crypto/).
using CertificateMomentsFunction = void (*)(const CompiledTls &tls, int expiringDays,
                                            QList<QDateTime> &moments);
inline constexpr char CertificateMomentsSymbol[] = "configuratorCertificateMoments";
// The files whose change may change a check's verdict: the module itself, libcrypto and its
// configuration file, as loaded.
using CertificateCodeFilesFunction = void (*)(QStringList &files);
inline constexpr char CertificateCodeFilesSymbol[] = "configuratorCertificateCodeFiles";
// What the inventory lists of one certificate.
struct CertificateFacts
{
    QString subject, issuer; // one-line distinguished names, "CN=Gateway, O=Plant"
    QDateTime notAfter; // UTC; invalid for a date libcrypto cannot read
};
// The facts of every certificate in a PEM text, in order; blocks that are no certificate are left out.
using CertificateFactsFunction = void (*)(const QByteArray &pemText, QList<CertificateFacts> &facts);
inline constexpr char CertificateFactsSymbol[] = "configuratorCertificateFacts";

// A certificate request signed with a private key: subject and subject alternative names as given,
// or else those of the certificate (the present server certificate).
struct RequestInput
{
    QByteArray key, keyPassword, certificate;
    bool subjectGiven = false, sanGiven = false;
    QString subject; // "/CN=Gateway/O=Plant" or "CN=Gateway,O=Plant"
    QStringList san; // "DNS:gw.example", "IP:10.0.0.5"; a bare name is a DNS name
};
// The PEM request, or false with the reason in error.
using MakeRequestFunction = bool (*)(const RequestInput &input, QByteArray &pem, Message &error);
inline constexpr char MakeRequestSymbol[] = "configuratorMakeRequest";

// A new private key of type ("rsa3072", "p256", "p384") as an ENCRYPTED PRIVATE KEY under password.
using MakeKeyFunction = bool (*)(const QString &type, const QByteArray &password, QByteArray &pem,
                                 Message &error);
inline constexpr char MakeKeySymbol[] = "configuratorMakeKey";
