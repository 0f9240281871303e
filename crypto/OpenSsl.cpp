/*
 * Wraps libcrypto's certificate and key calls so that callers deal in owning pointers and Qt
 * values. A PEM block goes in through decodeCertificate or openPrivateKey, and small readers take
 * names, dates and encodings from the resulting certificate. Two functions judge a key by its
 * numbers: encryptedKeyDerivation needs no password, while rsaPartsFit needs the key already open.
 * The decoding functions empty libcrypto's per-thread error queue before they return, so a refused
 * input leaves nothing behind for later calls.
 */
#include "crypto/OpenSsl.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/pem.h>

#include <QTimeZone>

#include <algorithm>
#include <optional>

BioPtr memoryBio(const QByteArray &bytes)
{
    return BioPtr(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

namespace {

bool isBase64Digit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// The DER of a block laid out as libcrypto writes one (full lines of 64 digits, the padding only at
// the end, no headers), or nothing: libcrypto's PEM reader takes a byte at a time, and costs more
// than the certificate's own decoding on long ones. Any other layout is left to that reader, so
// that what is accepted stays exactly what it accepts.
std::optional<QByteArray> plainBlockDer(const QByteArray &pemBlock)
{
    QByteArray digits;
    digits.reserve(pemBlock.size());
    // Skips the BEGIN line without looking at its label. With no line break this is 0, the loop
    // does not run, and the block goes to libcrypto's reader.
    qsizetype pos = pemBlock.indexOf('\n') + 1;
    bool last = false, ended = false;
    while (pos > 0 && pos < pemBlock.size() && !ended) {
        qsizetype end = pemBlock.indexOf('\n', pos);
        if (end < 0)
            end = pemBlock.size();
        QByteArrayView line = QByteArrayView(pemBlock).sliced(pos, end - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        ended = line.startsWith("-----END ");
        if (ended)
            continue;
        // Counts off at most two padding signs: "QQ==" has 4 characters and n = 2. A third '='
        // stays among the digits and fails the alphabet test.
        qsizetype n = line.size();
        while (n > 0 && line[n - 1] == '=' && line.size() - n < 2)
            --n;
        const bool padded = n < line.size();
        // Nothing but the END line may follow a short or padded line, and a short one must hold
        // whole groups of 4. Header lines are turned away too, as ':' is no digit.
        if (last || line.isEmpty() || line.size() > 64 || (line.size() < 64 && line.size() % 4 != 0)
            || !std::all_of(line.begin(), line.begin() + n, isBase64Digit))
            return std::nullopt;
        // 100 bytes make 136 digits, laid out as 64, 64 and 8: the line of 8 sets last.
        last = line.size() < 64 || padded;
        digits += line;
        pos = end + 1;
    }
    if (!ended || digits.isEmpty())
        return std::nullopt;
    QByteArray::FromBase64Result der =
        QByteArray::fromBase64Encoding(digits, QByteArray::AbortOnBase64DecodingErrors);
    if (!der)
        return std::nullopt;
    return std::move(*der);
}

} // namespace

// Tries the quick path first and libcrypto's PEM reader when that yields no certificate, so
// plainBlockDer can save time but cannot refuse a block by itself.
X509Ptr decodeCertificate(const QByteArray &pemBlock, bool *keyUnreadable)
{
    X509Ptr cert;
    // The _AUX form also reads TRUSTED CERTIFICATE, keeping only the certificate.
    if (const std::optional<QByteArray> der = plainBlockDer(pemBlock)) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(der->constData());
        cert.reset(d2i_X509_AUX(nullptr, &bytes, long(der->size())));
    }
    if (!cert) {
        const BioPtr bio = memoryBio(pemBlock);
        cert.reset(PEM_read_bio_X509_AUX(bio.get(), nullptr, nullptr, nullptr));
    }
    // libcrypto takes a certificate whose public key it could not decode; nothing else can use it.
    const bool keyFailed = cert && !X509_get0_pubkey(cert.get());
    ERR_clear_error();
    // Written before the null return, so the caller can read it either way: true only when a
    // certificate was decoded but its key was not. Unreadable dates alone leave it false.
    if (keyUnreadable)
        *keyUnreadable = keyFailed;
    // Dates are checked here so that whoever holds a returned certificate can count on a valid
    // start and expiry.
    if (!cert || keyFailed || !certificateStart(cert.get()).isValid()
        || !certificateExpiry(cert.get()).isValid())
        return nullptr;
    return cert;
}

namespace {

int passwordCallback(char *buffer, int size, int, void *password)
{
    const QByteArray &bytes = *static_cast<const QByteArray *>(password);
    // A password longer than libcrypto's buffer yields no characters; cutting it would try a
    // different password.
    if (bytes.isEmpty() || bytes.size() > size)
        return 0;
    memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

} // namespace

PKeyPtr openPrivateKey(const QByteArray &pemBlock, const QByteArray &password)
{
    const BioPtr bio = memoryBio(pemBlock);
    // const_cast: the callback only reads the password.
    PKeyPtr key(
        PEM_read_bio_PrivateKey(bio.get(), nullptr, passwordCallback, const_cast<QByteArray *>(&password)));
    ERR_clear_error();
    return key;
}

namespace {

QDateTime dateTime(const ASN1_TIME *t)
{
    tm parts{};
    // ASN1_TIME_to_tm takes null to mean the current time, so a missing date must be caught before
    // the call.
    if (!t || !ASN1_TIME_to_tm(t, &parts))
        return {};
    // tm counts years from 1900 and months from 0: March 2025 arrives as 125 and 2.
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
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QString::fromLatin1(data, size);
}

QByteArray certificateDer(X509 *cert)
{
    // Given a null pointer, i2d_X509 allocates the buffer itself, so it is copied and then
    // released with OPENSSL_free.
    unsigned char *der = nullptr;
    const int size = i2d_X509(cert, &der);
    if (size <= 0)
        return {};
    QByteArray bytes(reinterpret_cast<const char *>(der), size);
    OPENSSL_free(der);
    return bytes;
}

QString nameLine(const X509_NAME *name)
{
    const BioPtr bio(BIO_new(BIO_s_mem()));
    // DN_REV puts the part stored last first. ESC_MSB is left out, so letters beyond ASCII stay
    // readable, while commas and control characters are escaped.
    const unsigned long flags = XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_DN_REV | XN_FLAG_FN_SN
                                | ASN1_STRFLGS_UTF8_CONVERT | ASN1_STRFLGS_ESC_CTRL | ASN1_STRFLGS_ESC_2253;
    if (!name || X509_NAME_print_ex(bio.get(), name, 0, flags) < 0)
        return {};
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QString::fromUtf8(data, size);
}

QString keyTypeName(const EVP_PKEY *key)
{
    switch (EVP_PKEY_get_base_id(key)) {
    case EVP_PKEY_RSA:
    case EVP_PKEY_RSA_PSS:
        return QStringLiteral("RSA");
    case EVP_PKEY_EC:
        return QStringLiteral("EC");
    case EVP_PKEY_ED25519:
        return QStringLiteral("Ed25519");
    case EVP_PKEY_ED448:
        return QStringLiteral("Ed448");
    case EVP_PKEY_DSA:
        return QStringLiteral("DSA");
    default:
        return QString::fromLatin1(OBJ_nid2sn(EVP_PKEY_get_base_id(key)));
    }
}

QString commonName(X509 *cert)
{
    const X509_NAME *name = X509_get_subject_name(cert);
    // -1 starts the search at the first entry; of several common names the one stored first is
    // taken.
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

namespace {

quint64 integer(const ASN1_INTEGER *value)
{
    uint64_t v = 0;
    // A negative or oversized count reads as the largest, which the bounds refuse.
    return value && ASN1_INTEGER_get_uint64(&v, value) ? quint64(v) : ~quint64(0);
}

// Parses an algorithm's parameters as the structure item describes; null when they are absent, of
// another type or malformed. The cast holds only for a SEQUENCE, whose value is an ASN1_STRING.
// The caller passes the release function that matches T.
template<typename T>
std::unique_ptr<T, void (*)(T *)> unpacked(const X509_ALGOR *algorithm, const ASN1_ITEM *item,
                                           void (*release)(T *))
{
    const void *value = nullptr;
    int type = V_ASN1_UNDEF;
    X509_ALGOR_get0(nullptr, &type, &value, algorithm);
    T *parsed = type == V_ASN1_SEQUENCE
                    ? static_cast<T *>(ASN1_item_unpack(static_cast<const ASN1_STRING *>(value), item))
                    : nullptr;
    return {parsed, release};
}

int algorithmNid(const X509_ALGOR *algorithm)
{
    const ASN1_OBJECT *oid = nullptr;
    X509_ALGOR_get0(&oid, nullptr, nullptr, algorithm);
    return OBJ_obj2nid(oid);
}

} // namespace

// Goes from the PEM block to the PKCS#8 envelope and on to its algorithm. PBES2 leads to scrypt or
// PBKDF2; any other algorithm is read as the salt and count that PKCS#5 v1 and PKCS#12 share.
// Parameters that do not parse give null.
std::unique_ptr<KeyDerivation> encryptedKeyDerivation(const QByteArray &pemBlock)
{
    const BioPtr bio = memoryBio(pemBlock);
    char *name = nullptr, *header = nullptr;
    unsigned char *data = nullptr;
    long length = 0;
    const bool read = PEM_read_bio(bio.get(), &name, &header, &data, &length) == 1;
    const bool pkcs8 = read && qstrcmp(name, "ENCRYPTED PRIVATE KEY") == 0;
    // d2i advances cursor, which leaves data at the start of its buffer for the free below.
    const unsigned char *cursor = data;
    std::unique_ptr<X509_SIG, OpenSslFree> sig(pkcs8 ? d2i_X509_SIG(nullptr, &cursor, length) : nullptr);
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_free(data);
    ERR_clear_error();
    if (!sig)
        return nullptr;
    const X509_ALGOR *algorithm = nullptr;
    X509_SIG_get0(sig.get(), &algorithm, nullptr);
    auto result = std::make_unique<KeyDerivation>();
    if (algorithmNid(algorithm) != NID_pbes2) {
        const auto pbe = unpacked<PBEPARAM>(algorithm, ASN1_ITEM_rptr(PBEPARAM), PBEPARAM_free);
        if (!pbe)
            return nullptr;
        *result = {QStringLiteral("PBE"), integer(pbe->iter)};
        return result;
    }
    const auto pbes2 = unpacked<PBE2PARAM>(algorithm, ASN1_ITEM_rptr(PBE2PARAM), PBE2PARAM_free);
    if (!pbes2 || !pbes2->keyfunc)
        return nullptr;
    if (algorithmNid(pbes2->keyfunc) == NID_id_scrypt) {
        const auto s =
            unpacked<SCRYPT_PARAMS>(pbes2->keyfunc, ASN1_ITEM_rptr(SCRYPT_PARAMS), SCRYPT_PARAMS_free);
        if (!s)
            return nullptr;
        *result = {QStringLiteral("scrypt"), 0, integer(s->costParameter), integer(s->blockSize),
                   integer(s->parallelizationParameter)};
        return result;
    }
    const auto kdf = unpacked<PBKDF2PARAM>(pbes2->keyfunc, ASN1_ITEM_rptr(PBKDF2PARAM), PBKDF2PARAM_free);
    if (!kdf)
        return nullptr;
    *result = {QStringLiteral("PBKDF2"), integer(kdf->iter)};
    return result;
}

// For example p = 11, q = 3, e = 3 and d = 7 fit with n = 33, dP = 7, dQ = 1 and qInv = 4: 3·7 =
// 21 is 1 modulo both 10 and 2, and 4·3 = 12 is 1 modulo 11.
bool rsaPartsFit(EVP_PKEY *key)
{
    // In the same order as the names bound to parts below; the two lists must change together.
    const char *names[] = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,
                           OSSL_PKEY_PARAM_RSA_D,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                           OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                           OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    std::unique_ptr<BIGNUM, OpenSslFree> parts[8];
    for (int i = 0; i < 8; ++i) {
        BIGNUM *value = nullptr;
        // Given a null value, libcrypto allocates the number, and parts takes it over. The first
        // one missing ends the check with true.
        if (!EVP_PKEY_get_bn_param(key, names[i], &value)) {
            ERR_clear_error();
            return true;
        }
        parts[i].reset(value);
    }
    const auto &[n, e, d, p, q, dP, dQ, qInv] = parts;
    const std::unique_ptr<BN_CTX, OpenSslFree> ctx(BN_CTX_new());
    const std::unique_ptr<BIGNUM, OpenSslFree> t(BN_new()), p1(BN_new()), q1(BN_new());
    const auto equal = [&](const std::unique_ptr<BIGNUM, OpenSslFree> &v) {
        return BN_cmp(t.get(), v.get()) == 0;
    };
    // The order matters: equal compares with t, which the next calculation overwrites, and p-1 and
    // q-1 must be known not to be zero before they serve as moduli. A failed allocation or
    // calculation also gives false.
    const bool fits = ctx && t && p1 && q1 && BN_mul(t.get(), p.get(), q.get(), ctx.get()) && equal(n)
                      && BN_sub(p1.get(), p.get(), BN_value_one())
                      && BN_sub(q1.get(), q.get(), BN_value_one()) && !BN_is_zero(p1.get())
                      && !BN_is_zero(q1.get()) && BN_mod(t.get(), d.get(), p1.get(), ctx.get()) && equal(dP)
                      && BN_mod(t.get(), d.get(), q1.get(), ctx.get()) && equal(dQ)
                      && BN_mod_mul(t.get(), qInv.get(), q.get(), p.get(), ctx.get()) && BN_is_one(t.get())
                      && BN_mod_mul(t.get(), d.get(), e.get(), p1.get(), ctx.get()) && BN_is_one(t.get())
                      && BN_mod_mul(t.get(), d.get(), e.get(), q1.get(), ctx.get()) && BN_is_one(t.get());
    ERR_clear_error();
    return fits;
}
