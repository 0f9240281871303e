#pragma once

#include "core/CertificateModule.h"
#include "crypto/OpenSsl.h"

#include <functional>

// Certificates decoded and keys opened, kept by their bytes between checks: checking the same
// texts again (the badge after a save, the Diagnostics window) neither decodes them nor derives a
// key's password again. A sweep keeps only what was used since the one before.

// The certificate of one PEM block, decoded once for the same bytes (decodeCertificate).
X509Ptr cachedCertificate(const QByteArray &pemBlock, bool *keyUnreadable);

// A private key as reading it left it: the key, or null, and what reading it found.
struct OpenedKey
{
    PKeyPtr key;
    QList<LintFinding> findings;
};
// open's outcome for the key text and password, opened once for the same bytes.
OpenedKey cachedKey(const QString &text, const QString &password, const std::function<OpenedKey()> &open);

void sweepCertificateCache();
CertificateCacheCounts certificateCacheCounts(bool forget);
