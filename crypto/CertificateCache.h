#pragma once

#include "core/CertificateModule.h"
#include "crypto/OpenSsl.h"

#include <functional>

// Certificates decoded and keys opened, kept by their bytes between checks: checking the same
// texts again (the badge after a save, the Diagnostics window) neither decodes them nor derives a
// key's password again. A sweep keeps only what was used since the one before. Safe to use from
// several threads.

// The certificate of one PEM block, decoded once for the same bytes (decodeCertificate).
X509Ptr cachedCertificate(const QByteArray &pemBlock, bool *keyUnreadable);

// The private key of one PEM block opened with the password (null: it does not open), opened by
// open once for the same bytes and password.
PKeyPtr cachedKey(const QByteArray &pemBlock, const QString &password, const std::function<PKeyPtr()> &open);

void sweepCertificateCache();
CertificateCacheCounts certificateCacheCounts(bool forget);
