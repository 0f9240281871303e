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
// certificates, checked with libcrypto as a TLS peer checks them at time at. Fails when the
// certificate module cannot be loaded; with TLS off and no such text, it is not needed.
Result<QList<LintFinding>> lintCertificates(const CompiledTls &tls, const QDateTime &at);

// The certificate module's cache of decoded certificates and opened keys (see
// CertificateCacheCounts); zero counts when the module cannot be loaded.
CertificateCacheCounts certificateCache(bool forget = false);
