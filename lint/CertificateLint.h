#pragma once

#include "base/Result.h"
#include "lint/Finding.h"

#include <QDateTime>
#include <QList>
#include <QPair>

// The TLS texts as the compiler puts them into bank 2.
struct CompiledTls
{
    bool tlsOn = false;
    QString key, keyPassword, server, root;
    bool knownOn = false; // the known list enters the image only with TLS on as well
    QList<QPair<int, QString>> known; // each compiled row: its row in the file, its certificate
};

// Reads ParGen.xml and TLS_Known_Cert.xml as the compiler does.
FileResult readCompiledTls(const QString &parGenFile, const QString &knownCertFile, CompiledTls &tls);
// The same from a configuration's files as they were read.
struct Configuration;
CompiledTls compiledTls(const Configuration &c);

// The server certificate chain, root certificates, private key and compiled known
// certificates, checked with libcrypto as a TLS peer checks them at time at. Fails when the
// certificate module cannot be loaded.
Result<QList<LintFinding>> lintCertificates(const CompiledTls &tls, const QDateTime &at);

// The certificate module's function behind it.
using LintCertificatesFunction = void (*)(const CompiledTls &tls, const QDateTime &at,
                                          QList<LintFinding> &findings);
inline constexpr char LintCertificatesSymbol[] = "configuratorLintCertificates";
