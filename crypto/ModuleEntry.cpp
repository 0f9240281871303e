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

#include <QFile>

#include <openssl/conf.h>
#include <openssl/crypto.h>

#include <type_traits>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

// Loaded, the module tells libcrypto to leave its cleaning up to the end of the process: freeing
// every table at exit only delays it.
static void initLibcrypto()
{
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}
// Runs when the library is loaded, ahead of the entry points, because libcrypto heeds the flag
// only if no earlier initialisation has registered its exit handler.
Q_CONSTRUCTOR_FUNCTION(initLibcrypto)

extern "C" {

Q_DECL_EXPORT bool configuratorDecodeCertificate(const QByteArray &pemBlock, DecodedCertificate &decoded)
{
    const X509Ptr cert = decodeCertificate(pemBlock);
    // Emptied before the check, so a failed call leaves no values of an earlier certificate
    // behind.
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
    // key still belongs to cert, so it is not freed here.
    decoded.keyType = keyTypeName(key);
    decoded.keyBits = EVP_PKEY_get_bits(key);
    return true;
}

Q_DECL_EXPORT void configuratorLintCertificates(const CompiledTls &tls, const QDateTime &at, int expiringDays,
                                                const TextTable &texts, QList<LintFinding> &findings)
{
    // Set before the checks, so that they run with the caller's texts active.
    setActiveTexts(texts);
    findings = checkCertificates(tls, at, expiringDays);
}

Q_DECL_EXPORT void configuratorCertificateMoments(const CompiledTls &tls, int expiringDays,
                                                  QList<QDateTime> &moments)
{
    moments = certificateMoments(tls, expiringDays);
}

// Declared here for its C name and export, which the definition further down takes over; that one
// has to follow libraryFileOf, which it calls.
Q_DECL_EXPORT void configuratorCertificateCodeFiles(QStringList &files);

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

namespace {

// The file of the library that holds address, or empty.
QString libraryFileOf(const void *address)
{
#ifdef Q_OS_WIN
    // FROM_ADDRESS makes the call take the pointer as an address inside the module, not as a name,
    // hence the cast. UNCHANGED_REFCOUNT leaves the load count alone, so there is no FreeLibrary
    // to pair with it.
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS
                                | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &module))
        return {};
    wchar_t path[32768];
    const DWORD length = GetModuleFileNameW(module, path, DWORD(std::size(path)));
    // For a path too long for the buffer the call returns the buffer's size, so a length equal to
    // it means a cut path and gives an empty result.
    return length > 0 && length < std::size(path) ? QString::fromWCharArray(path, int(length)) : QString();
#else
    Dl_info info{};
    return dladdr(address, &info) && info.dli_fname ? QFile::decodeName(info.dli_fname) : QString();
#endif
}

} // namespace

// Fills three places in a fixed order: this module's file, libcrypto's file and the configuration
// file. One that cannot be found stays as an empty string, so the others keep their index. With
// libcrypto linked in statically, the first two are the same file.
void configuratorCertificateCodeFiles(QStringList &files)
{
    files = {libraryFileOf(reinterpret_cast<const void *>(&configuratorCertificateCodeFiles)),
             libraryFileOf(reinterpret_cast<const void *>(&OpenSSL_version))};
    // The configuration libcrypto read at its start (OPENSSL_CONF, else its own folder's).
    char *conf = CONF_get1_default_config_file();
    files.append(conf ? QFile::decodeName(conf) : QString());
    // The get1 call hands the string over, so it is freed here; null is accepted.
    OPENSSL_free(conf);
}

// The exported functions keep the types the callers expect.
static_assert(std::is_same_v<decltype(&configuratorDecodeCertificate), DecodeCertificateFunction>);
// A C name says nothing about parameters: a changed signature would still be found by name and go
// wrong only when called, so it is stopped at compile time. A new entry point needs its own line
// here.
static_assert(std::is_same_v<decltype(&configuratorLintCertificates), LintCertificatesFunction>);
static_assert(std::is_same_v<decltype(&configuratorCertificateCache), CertificateCacheFunction>);
static_assert(std::is_same_v<decltype(&configuratorCertificateFacts), CertificateFactsFunction>);
static_assert(std::is_same_v<decltype(&configuratorCertificateMoments), CertificateMomentsFunction>);
static_assert(std::is_same_v<decltype(&configuratorCertificateCodeFiles), CertificateCodeFilesFunction>);
static_assert(std::is_same_v<decltype(&configuratorMakeRequest), MakeRequestFunction>);
static_assert(std::is_same_v<decltype(&configuratorMakeKey), MakeKeyFunction>);
