#pragma once

#include "core/CertificateModule.h"

// lintCertificates' work on libcrypto, inside the certificate module.
QList<LintFinding> checkCertificates(const CompiledTls &tls, const QDateTime &at,
                                     int expiringDays = DefaultExpiringDays);
// The moments at which checkCertificates may find otherwise than a moment before: the start and
// end of every certificate it reads, and the start of each one's expiry window.
QList<QDateTime> certificateMoments(const CompiledTls &tls, int expiringDays);
