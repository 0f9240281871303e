#pragma once

#include "base/Result.h"
#include "core/CertificateModule.h"
#include "core/CompiledTls.h"
#include "lint/Finding.h"

#include <QDateTime>
#include <QList>

// Reads ParGen.xml and TLS_Known_Cert.xml as the compiler does.
FileResult readCompiledTls(const QString &parGenFile, const QString &knownCertFile, CompiledTls &tls);
// The same from a configuration's files as they were read.
struct Configuration;
CompiledTls compiledTls(const Configuration &c);

// The server certificate chain, root certificates, private key and compiled known
// certificates, checked with libcrypto as a TLS peer checks them at time at, expiries within
// expiringDays warned of. Fails when the
// certificate module cannot be loaded; with TLS off and no such text, it is not needed.
// Why text may not become c's server certificate (with its chain): lint's serious findings on the
// server and root fields and the key as if TLS were on, a certificate of another key or one that
// does not verify against the root among them. Empty when it may.
Result<QList<LintFinding>> serverCertificateRefusals(const Configuration &c, const QString &text,
                                                     const QDateTime &at);
// The same beside tls's key, password and root (the form's, say).
Result<QList<LintFinding>> serverCertificateRefusals(CompiledTls tls, const QString &text,
                                                     const QDateTime &at);

Result<QList<LintFinding>> lintCertificates(const CompiledTls &tls, const QDateTime &at,
                                            int expiringDays = DefaultExpiringDays);
// Whether a check of tls reads any certificate or key, and so needs the certificate module.
bool needsCertificateModule(const CompiledTls &tls);
// What a later check of tls may find otherwise at (certificateMoments in crypto/), and the files
// of the certificate code in use (the module, libcrypto, its configuration).
Result<QList<QDateTime>> certificateMoments(const CompiledTls &tls, int expiringDays);
Result<QStringList> certificateCodeFiles();

// The certificate module's cache of decoded certificates and opened keys (see
// CertificateCacheCounts); zero counts when the module cannot be loaded.
CertificateCacheCounts certificateCache(bool forget = false);
