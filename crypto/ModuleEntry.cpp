// The certificate module's entry points: what core and lint resolve by name when they first
// need libcrypto (core/CertificateModule.h).
#include "core/CertificateModule.h"
#include "crypto/CertificateCache.h"
#include "crypto/CertificateChecks.h"
#include "crypto/CertificateRenewal.h"
#include "crypto/OpenSsl.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QtGlobal>

#include <type_traits>

extern "C" {

Q_DECL_EXPORT bool configuratorDecodeCertificate(const QByteArray &pemBlock, DecodedCertificate &decoded)
{
    const X509Ptr cert = decodeCertificate(pemBlock);
    decoded = {};
    if (!cert)
        return false;
    decoded.pem = certificatePemText(cert.get());
    decoded.der = certificateDer(cert.get());
    decoded.commonName = commonName(cert.get());
    decoded.subject = nameLine(X509_get_subject_name(cert.get()));
    decoded.issuer = nameLine(X509_get_issuer_name(cert.get()));
    decoded.validFrom = certificateStart(cert.get());
    decoded.validTo = certificateExpiry(cert.get());
    // Decoding checked the public key: it is there.
    const EVP_PKEY *key = X509_get0_pubkey(cert.get());
    decoded.keyType = keyTypeName(key);
    decoded.keyBits = EVP_PKEY_get_bits(key);
    return true;
}

Q_DECL_EXPORT void configuratorLintCertificates(const CompiledTls &tls, const QDateTime &at, int expiringDays,
                                                const TextTable &texts, QList<LintFinding> &findings)
{
    setActiveTexts(texts);
    findings = checkCertificates(tls, at, expiringDays);
}

Q_DECL_EXPORT void configuratorCertificateFacts(const QByteArray &pemText, QList<CertificateFacts> &facts)
{
    facts = certificateFacts(pemText);
}

Q_DECL_EXPORT bool configuratorMakeRequest(const RequestInput &input, QByteArray &pem, Message &error)
{
    return makeRequest(input, pem, error);
}

Q_DECL_EXPORT bool configuratorMakeKey(const QString &type, const QByteArray &password, QByteArray &pem,
                                       Message &error)
{
    return makeKey(type, password, pem, error);
}

Q_DECL_EXPORT CertificateCacheCounts configuratorCertificateCache(bool forget)
{
    return certificateCacheCounts(forget);
}
}

// The exported functions keep the types the callers expect.
static_assert(std::is_same_v<decltype(&configuratorDecodeCertificate), DecodeCertificateFunction>);
static_assert(std::is_same_v<decltype(&configuratorLintCertificates), LintCertificatesFunction>);
static_assert(std::is_same_v<decltype(&configuratorCertificateCache), CertificateCacheFunction>);
static_assert(std::is_same_v<decltype(&configuratorCertificateFacts), CertificateFactsFunction>);
static_assert(std::is_same_v<decltype(&configuratorMakeRequest), MakeRequestFunction>);
static_assert(std::is_same_v<decltype(&configuratorMakeKey), MakeKeyFunction>);
