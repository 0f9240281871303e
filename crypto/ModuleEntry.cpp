// The certificate module's entry points: what core and lint resolve by name when they first
// need libcrypto (core/CertificateModule.h).
#include "core/CertificateModule.h"
#include "crypto/CertificateChecks.h"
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
    return true;
}

Q_DECL_EXPORT void configuratorLintCertificates(const CompiledTls &tls, const QDateTime &at,
                                                const TextTable &texts, QList<LintFinding> &findings)
{
    // The module's copy of the text library starts in English, whatever the program shows.
    setActiveTexts(texts);
    findings = checkCertificates(tls, at);
}
}

// The exported functions keep the types the callers expect.
static_assert(std::is_same_v<decltype(&configuratorDecodeCertificate), DecodeCertificateFunction>);
static_assert(std::is_same_v<decltype(&configuratorLintCertificates), LintCertificatesFunction>);
