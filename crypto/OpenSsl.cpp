/*
 * Wraps the libcrypto calls that decode and describe X.509 certificates, and turns their results
 * into Qt types. decodeCertificate yields a certificate only if its public key and both dates are
 * readable; the other certificate functions borrow it and return an empty or invalid value on
 * failure.
 */
#include "crypto/OpenSsl.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <QTimeZone>

BioPtr memoryBio(const QByteArray &bytes)
{
    return BioPtr(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

X509Ptr decodeCertificate(const QByteArray &pemBlock, bool *keyUnreadable)
{
    const BioPtr bio = memoryBio(pemBlock);
    // The _AUX form also reads TRUSTED CERTIFICATE, keeping only the certificate.
    X509Ptr cert(PEM_read_bio_X509_AUX(bio.get(), nullptr, nullptr, nullptr));
    // libcrypto takes a certificate whose public key it could not decode; nothing else can use it.
    const bool keyFailed = cert && !X509_get0_pubkey(cert.get());
    // Comes after the key lookup, because that can queue errors as well as the PEM read.
    ERR_clear_error();
    if (keyUnreadable)
        *keyUnreadable = keyFailed;
    if (!cert || keyFailed || !certificateStart(cert.get()).isValid()
        || !certificateExpiry(cert.get()).isValid())
        return nullptr;
    return cert;
}

namespace {

QDateTime dateTime(const ASN1_TIME *t)
{
    tm parts{};
    // The null test is needed because ASN1_TIME_to_tm takes null to mean the current time.
    if (!t || !ASN1_TIME_to_tm(t, &parts))
        return {};
    // tm counts years from 1900 and months from 0, so January 2025 arrives as 125 and 0.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), QTimeZone::utc());
}

} // namespace

QDateTime certificateStart(X509 *cert)
{
    return dateTime(X509_get0_notBefore(cert));
}

QDateTime certificateExpiry(X509 *cert)
{
    return dateTime(X509_get0_notAfter(cert));
}

QString certificatePemText(X509 *cert)
{
    const BioPtr bio(BIO_new(BIO_s_mem()));
    if (!PEM_write_bio_X509(bio.get(), cert))
        return {};
    char *data = nullptr;
    // The data still belongs to the BIO, so it is copied into the string before the BIO is freed.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QString::fromLatin1(data, size);
}

QByteArray certificateDer(X509 *cert)
{
    unsigned char *der = nullptr;
    // Given a null pointer, i2d_X509 allocates the buffer itself; it is copied and then released
    // with OPENSSL_free.
    const int size = i2d_X509(cert, &der);
    if (size <= 0)
        return {};
    QByteArray bytes(reinterpret_cast<const char *>(der), size);
    OPENSSL_free(der);
    return bytes;
}

QString commonName(X509 *cert)
{
    const X509_NAME *name = X509_get_subject_name(cert);
    // Starting after -1 searches from the beginning, so the first common name is taken if there
    // are several.
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    if (index < 0)
        return {};
    unsigned char *utf8 = nullptr;
    const int size = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
    if (size < 0)
        return {};
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(utf8), size);
    OPENSSL_free(utf8);
    return text;
}
