/*
 * Turns PEM text into certificate facts, builds signed certificate requests and makes new
 * encrypted private keys with libcrypto. A request starts with its key: makeRequest opens it, has
 * requestNames fill in the subject and alternative names from the input or a given certificate,
 * adds the public key, and signs last because the signature covers all the rest. Failures come
 * back as false with a Message, and pem is written only on success. No state is kept between
 * calls.
 */
#include "crypto/CertificateRenewal.h"

#include "core/CertificatePem.h"
#include "crypto/CryptoTexts.h"
#include "crypto/OpenSsl.h"

#include <openssl/err.h>
#include <openssl/pem.h>

namespace {

QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

// A certificate that stores C=DE, O=Plant, CN=peer reads in that order here; nameLine gives the
// same name reversed.
QString oneLine(const X509_NAME *name)
{
    const BioPtr bio(BIO_new(BIO_s_mem()));
    // In the certificate's order, "CN=Gateway, O=Plant", UTF-8 left unescaped.
    const unsigned long flags =
        XN_FLAG_SEP_CPLUS_SPC | XN_FLAG_FN_SN | (ASN1_STRFLGS_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
    if (X509_NAME_print_ex(bio.get(), name, 0, flags) < 0)
        return {};
    return QString::fromUtf8(bioBytes(bio.get()));
}

// "/CN=a/O=b" as openssl writes it, or "CN=a,O=b"; null for a part without a known name.
std::unique_ptr<X509_NAME, OpenSslFree> parseSubject(const QString &text)
{
    std::unique_ptr<X509_NAME, OpenSslFree> name(X509_NAME_new());
    const QStringList parts = text.startsWith(u'/') ? text.mid(1).split(u'/') : text.split(u',');
    for (const QString &part : parts) {
        // Only the first '=' splits, so "CN=a=b" has the value "a=b". Without one eq is -1 and the
        // part is refused, as happens to the "b" of "/CN=a/b": a value cannot hold the separator.
        const qsizetype eq = part.indexOf(u'=');
        const QByteArray field = part.left(eq).trimmed().toUtf8(),
                         value = part.mid(eq + 1).trimmed().toUtf8();
        // Length -1 has libcrypto measure the value up to its NUL; location -1 with set 0 appends
        // each part as a relative name of its own, in the order typed.
        if (eq <= 0 || value.isEmpty()
            || !X509_NAME_add_entry_by_txt(name.get(), field.constData(), MBSTRING_UTF8,
                                           reinterpret_cast<const unsigned char *>(value.constData()), -1, -1,
                                           0))
            return nullptr;
    }
    return X509_NAME_entry_count(name.get()) > 0 ? std::move(name) : nullptr;
}

// openssl's own syntax, "DNS:gw.example,IP:10.0.0.5"; a bare name is a DNS name.
X509_EXTENSION *sanExtension(const QStringList &san)
{
    QStringList entries;
    // An IPv6 address holds colons itself, so it is passed on as typed and needs its own "IP:" in
    // front.
    for (const QString &s : san)
        entries << (s.contains(u':') ? s.trimmed() : QStringLiteral("DNS:") + s.trimmed());
    const QByteArray value = entries.join(u',').toUtf8();
    return X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, value.constData());
}

X509Ptr firstCertificate(const QByteArray &pemText)
{
    const Result<QList<PemBlock>> blocks = readPemBlocks(pemText);
    // The first block with a certificate label decides: if it does not decode, later ones are not
    // tried.
    for (const PemBlock &b : blocks.value)
        if (isCertificateLabel(b.label))
            return decodeCertificate(b.text);
    return nullptr;
}

PKeyPtr firstKey(const QByteArray &pemText, const QByteArray &password)
{
    const Result<QList<PemBlock>> blocks = readPemBlocks(pemText);
    for (const PemBlock &b : blocks.value)
        if (b.label.endsWith("PRIVATE KEY"))
            return openPrivateKey(b.text, password);
    return nullptr;
}

// The subject and names the request asks for; false with the reason.
bool requestNames(const RequestInput &in, X509_REQ *req, Message &error)
{
    // The certificate is decoded only when it has to supply the subject or the names. With a
    // subject given and no certificate to read, the request simply carries no alternative names.
    const X509Ptr cert = in.subjectGiven && in.sanGiven ? nullptr : firstCertificate(in.certificate);
    if (in.subjectGiven) {
        const auto name = parseSubject(in.subject);
        if (!name) {
            error = {CryptoText::BadSubject, {in.subject}};
            return false;
        }
        X509_REQ_set_subject_name(req, name.get());
    } else if (cert) {
        X509_REQ_set_subject_name(req, X509_get_subject_name(cert.get()));
    } else {
        error = {CryptoText::NoSubject, {}};
        return false;
    }
    // The deleter frees the extensions along with the stack, so whatever is pushed must belong to
    // the stack alone.
    std::unique_ptr<STACK_OF(X509_EXTENSION), void (*)(STACK_OF(X509_EXTENSION) *)> extensions(
        sk_X509_EXTENSION_new_null(),
        [](STACK_OF(X509_EXTENSION) * s) { sk_X509_EXTENSION_pop_free(s, X509_EXTENSION_free); });
    // Names given as an empty list ask for none, and the certificate's are then not copied either.
    if (in.sanGiven && !in.san.isEmpty()) {
        X509_EXTENSION *ext = sanExtension(in.san);
        ERR_clear_error();
        if (!ext) {
            error = {CryptoText::BadSan, {in.san.join(u',')}};
            return false;
        }
        sk_X509_EXTENSION_push(extensions.get(), ext);
    } else if (!in.sanGiven && cert) {
        const int at = X509_get_ext_by_NID(cert.get(), NID_subject_alt_name, -1);
        // X509_get_ext lends the certificate's own extension; the stack gets a copy that it may
        // free.
        if (at >= 0)
            sk_X509_EXTENSION_push(extensions.get(), X509_EXTENSION_dup(X509_get_ext(cert.get(), at)));
    }
    if (sk_X509_EXTENSION_num(extensions.get()) > 0)
        X509_REQ_add_extensions(req, extensions.get());
    return true;
}

// Ed25519 and Ed448 sign without a separate digest.
const EVP_MD *signingDigest(EVP_PKEY *key)
{
    return EVP_PKEY_is_a(key, "ED25519") || EVP_PKEY_is_a(key, "ED448") ? nullptr : EVP_sha256();
}

} // namespace

QList<CertificateFacts> certificateFacts(const QByteArray &pemText)
{
    QList<CertificateFacts> facts;
    const Result<QList<PemBlock>> blocks = readPemBlocks(pemText);
    for (const PemBlock &b : blocks.value) {
        if (!isCertificateLabel(b.label))
            continue;
        // A block that does not decode is left out, so the list can be shorter than the number of
        // certificate blocks.
        if (const X509Ptr cert = decodeCertificate(b.text))
            facts.append({oneLine(X509_get_subject_name(cert.get())),
                          oneLine(X509_get_issuer_name(cert.get())), certificateExpiry(cert.get())});
    }
    return facts;
}

bool makeRequest(const RequestInput &in, QByteArray &pem, Message &error)
{
    const PKeyPtr key = firstKey(in.key, in.keyPassword);
    if (!key) {
        error = {CryptoText::RequestKeyUnopened, {}};
        return false;
    }
    std::unique_ptr<X509_REQ, OpenSslFree> req(X509_REQ_new());
    X509_REQ_set_version(req.get(), X509_REQ_VERSION_1);
    if (!requestNames(in, req.get(), error))
        return false;
    X509_REQ_set_pubkey(req.get(), key.get());
    const BioPtr bio(BIO_new(BIO_s_mem()));
    const bool signedOk = X509_REQ_sign(req.get(), key.get(), signingDigest(key.get())) > 0
                          && PEM_write_bio_X509_REQ(bio.get(), req.get());
    // Empties this thread's libcrypto error queue, so that later error checks do not come upon
    // these failures.
    ERR_clear_error();
    if (!signedOk) {
        error = {CryptoText::RequestUnsigned, {}};
        return false;
    }
    pem = bioBytes(bio.get());
    return true;
}

bool makeKey(const QString &type, const QByteArray &password, QByteArray &pem, Message &error)
{
    // Checked first, so that no key is generated only to be written under an empty password.
    if (password.isEmpty()) {
        error = {CryptoText::EmptyKeyPassword, {}};
        return false;
    }
    PKeyPtr key;
    if (type == u"rsa3072")
        key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(3072)));
    else if (type == u"p256" || type == u"p384")
        key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", type == u"p256" ? "P-256" : "P-384"));
    else {
        error = {CryptoText::UnknownKeyType, {type}};
        return false;
    }
    const BioPtr bio(BIO_new(BIO_s_mem()));
    // PKCS#8 with AES-256 and libcrypto's PBKDF2 defaults, which lint's cost bounds accept.
    const bool written =
        key
        && PEM_write_bio_PKCS8PrivateKey(bio.get(), key.get(), EVP_aes_256_cbc(), password.constData(),
                                         int(password.size()), nullptr, nullptr);
    ERR_clear_error();
    // When generation failed, key is null, nothing was written, and the result is KeyNotMade as
    // well.
    if (!written) {
        error = {CryptoText::KeyNotMade, {}};
        return false;
    }
    pem = bioBytes(bio.get());
    return true;
}
