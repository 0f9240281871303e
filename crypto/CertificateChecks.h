#pragma once

#include "core/CertificateModule.h"

// lintCertificates' work on libcrypto, inside the certificate module.
QList<LintFinding> checkCertificates(const CompiledTls &tls, const QDateTime &at,
                                     int expiringDays = DefaultExpiringDays);
