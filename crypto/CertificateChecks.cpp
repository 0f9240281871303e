#include "crypto/CertificateChecks.h"

#include "base/TextRules.h"
#include "core/CertificatePem.h"
#include "core/FindingCodes.h"
#include "crypto/CertificateCache.h"
#include "crypto/OpenSsl.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <vector>

namespace {

const QString kParGen = QStringLiteral("ParGen.xml");
const QString kKnown = QStringLiteral("TLS_Known_Cert.xml");
const QString kServerField = QStringLiteral("TLS_Server_Server_Certificate");
const QString kRootField = QStringLiteral("TLS_Server_Root_Certificate");
const QString kKeyField = QStringLiteral("TLS_Server_Key");
constexpr int kExpiryWarningDays = 30;
// TLS security level 2, the default of current peers: 112 bits, no SHA-1 signatures.
constexpr int kSecurityLevel = 2;
constexpr int kSecurityBits = 112;
// What opening a key may cost: far above what current tools make (OpenSSL 2048 PBKDF2 rounds or
// scrypt N=16384, r=8, p=1), far below what keeps a check busy for minutes.
constexpr quint64 kMaxIterations = 10'000'000;
constexpr quint64 kMaxScryptWork = quint64(1) << 21; // N·r·p: 16 times OpenSSL's, 256 MiB
// Above this the primality tests take a tenth of a second and more (half a second at 4096 bits),
// which every badge refresh would wait for; the arithmetic of the parts still catches damage.
constexpr int kMaxFullyCheckedRsaBits = 2048;

struct Checker
{
    QDateTime at;
    QList<LintFinding> findings;

    void add(const char *code, LintSeverity s, const QString &file, const QString &where, const QString &text)
    {
        const LintFinding f{s, file, where, text, QString::fromLatin1(code)};
        if (!findings.contains(f))
            findings.append(f);
    }
    void addAll(const QList<LintFinding> &found)
    {
        for (const LintFinding &f : found)
            if (!findings.contains(f))
                findings.append(f);
    }
};

// A key that signs the handshake (the server's, a peer's) or one that signs certificates.
enum class Role { Leaf, Issuer };

// One certificate and how findings name it: its file, field and place in the field.
struct Placed
{
    X509 *cert;
    QString file, where, prefix;
    Role role;
};

// The certificates of one field, in order.
struct Field
{
    QString where;
    std::vector<X509Ptr> certs;
    QStringList prefixes; // "certificate 2: " in a field of several, else empty

    Placed placed(size_t n, const QString &file, Role first) const
    {
        return {certs[n].get(), file, where, prefixes[qsizetype(n)], n == 0 ? first : Role::Issuer};
    }
};

QString when(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm 'UTC'"));
}

QString groupName(EVP_PKEY *key)
{
    char name[80] = {};
    size_t length = 0;
    if (!EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, name, sizeof name, &length))
        return {};
    return QString::fromLatin1(name, qsizetype(length));
}

QString typeName(EVP_PKEY *key)
{
    const char *type = EVP_PKEY_get0_type_name(key);
    return type ? QString::fromLatin1(type) : QStringLiteral("of an unknown type");
}

// What security level 2 refuses, by libcrypto's own measure: RSA and DSA under 2048 bits, EC
// under 224 (RSA 2047 still counts as 112 bits).
void checkStrength(Checker &c, const Placed &p, EVP_PKEY *key, const QString &what, LintSeverity s)
{
    const int bits = EVP_PKEY_get_security_bits(key);
    if (bits > 0 && bits < kSecurityBits)
        c.add(FindingCode::WeakKey, s, p.file, p.where,
              QStringLiteral("%1 is %2 %3, weaker than the %4-bit security TLS peers require")
                  .arg(what, typeName(key), QString::number(EVP_PKEY_get_bits(key)),
                       QString::number(kSecurityBits)));
}

// What the device and its peers make of a key: its type, size and, for a leaf, its curve.
void checkKeyKind(Checker &c, const Placed &p, EVP_PKEY *key, const QString &what, LintSeverity s)
{
    checkStrength(c, p, key, what, s);
    if (EVP_PKEY_is_a(key, "RSA"))
        return;
    if (EVP_PKEY_is_a(key, "EC")) {
        // Only the leaf's key meets the peer's list of groups; issuers' curves only sign.
        static const QStringList offered = {"prime256v1", "secp384r1", "secp521r1"};
        const QString group = groupName(key);
        if (p.role == Role::Leaf && !offered.contains(group))
            c.add(FindingCode::CurveNotOffered, LintSeverity::Serious, p.file, p.where,
                  QStringLiteral("%1 uses the curve %2, which TLS 1.2 and 1.3 peers do not offer")
                      .arg(what, group.isEmpty() ? QStringLiteral("(unnamed)") : group));
    } else if (p.role == Role::Leaf
               && (EVP_PKEY_is_a(key, "DSA") || EVP_PKEY_is_a(key, "X25519") || EVP_PKEY_is_a(key, "X448"))) {
        c.add(FindingCode::KeyTypeRefused, LintSeverity::Serious, p.file, p.where,
              QStringLiteral("%1 is %2, a type TLS 1.2 and 1.3 peers cannot authenticate with")
                  .arg(what, typeName(key)));
    } else {
        c.add(FindingCode::KeyTypeUnsupported, LintSeverity::Warning, p.file, p.where,
              QStringLiteral("%1 is %2, a type the device may not support").arg(what, typeName(key)));
    }
}

void checkDates(Checker &c, const Placed &p, LintSeverity s)
{
    const QDateTime start = certificateStart(p.cert), expiry = certificateExpiry(p.cert);
    // As libcrypto: valid from notBefore, expired at notAfter itself.
    if (start > c.at)
        c.add(FindingCode::NotYetValid, s, p.file, p.where,
              p.prefix + QStringLiteral("not valid before %1").arg(when(start)));
    else if (expiry <= c.at)
        c.add(FindingCode::Expired, s, p.file, p.where,
              p.prefix + QStringLiteral("expired on %1").arg(when(expiry)));
    else if (expiry < c.at.addDays(kExpiryWarningDays))
        c.add(FindingCode::ExpiresSoon, LintSeverity::Warning, p.file, p.where,
              p.prefix
                  + QStringLiteral("expires on %1, within %2 days")
                        .arg(when(expiry), QString::number(kExpiryWarningDays)));
}

// A certificate by itself: serious when a peer uses it, a warning for one it never looks at.
void checkCertificate(Checker &c, Placed p, bool used)
{
    if (!used) {
        const QString name = commonName(p.cert);
        p.prefix = (p.prefix.isEmpty() ? QStringLiteral("the certificate") : p.prefix.chopped(2))
                   + (name.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(name))
                   + QStringLiteral(", not on the verified chain: ");
    }
    const LintSeverity s = used ? LintSeverity::Serious : LintSeverity::Warning;
    checkDates(c, p, s);
    checkKeyKind(c, p, X509_get0_pubkey(p.cert), p.prefix + QStringLiteral("its public key"), s);
}

// Reads every certificate of a field and reports the blocks that are none.
Field readField(Checker &c, const QString &file, const QString &where, const QString &text)
{
    Field field{where, {}, {}};
    const Result<QList<PemBlock>> blocks = readPemBlocks(text.toUtf8());
    if (!blocks.ok || blocks.value.isEmpty()) {
        c.add(FindingCode::NotPemCertificate, LintSeverity::Serious, file, where,
              blocks.ok ? QStringLiteral("not a PEM certificate")
                        : QStringLiteral("not a PEM certificate: ") + blocks.error);
        return field;
    }
    const qsizetype count = blocks.value.size();
    for (qsizetype n = 0; n < count; ++n) {
        const PemBlock &block = blocks.value[n];
        // In a field of several certificates, each finding names its place.
        const QString prefix = count > 1 ? QStringLiteral("certificate %1: ").arg(n + 1) : QString();
        if (!isCertificateLabel(block.label)) {
            // A key here is a secret in a public field, whatever a peer makes of the rest.
            c.add(FindingCode::NotCertificateBlock, LintSeverity::Serious, file, where,
                  prefix + QStringLiteral("a %1, not a certificate").arg(QString::fromLatin1(block.label)));
            continue;
        }
        bool keyUnreadable = false;
        X509Ptr cert = cachedCertificate(block.text, &keyUnreadable);
        if (!cert) {
            c.add(keyUnreadable ? FindingCode::PublicKeyUnreadable : FindingCode::NotPemCertificate,
                  LintSeverity::Serious, file, where,
                  prefix
                      + (keyUnreadable ? QStringLiteral("its public key cannot be decoded")
                                       : QStringLiteral("not a PEM certificate")));
            continue;
        }
        if (block.label != "CERTIFICATE")
            c.add(FindingCode::CertificateLabel, LintSeverity::Warning, file, where,
                  prefix
                      + QStringLiteral("labelled %1, which the device may not accept: label it CERTIFICATE")
                            .arg(QString::fromLatin1(block.label)));
        field.certs.push_back(std::move(cert));
        field.prefixes.append(prefix);
    }
    return field;
}

int passwordCallback(char *buffer, int size, int, void *password)
{
    const QByteArray &bytes = *static_cast<const QByteArray *>(password);
    if (bytes.isEmpty() || bytes.size() > size)
        return 0;
    memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

// Why opening the key would cost more than a check may spend, or nothing.
QString tooCostly(const QByteArray &pemBlock)
{
    const std::unique_ptr<KeyDerivation> d = encryptedKeyDerivation(pemBlock);
    if (!d)
        return {};
    if (d->function == u"scrypt") {
        const quint64 work =
            d->r && d->p && d->n <= kMaxScryptWork / d->r / d->p ? d->n * d->r * d->p : ~quint64(0);
        if (work <= kMaxScryptWork)
            return {};
        return QStringLiteral("the private key asks for scrypt with N=%1, r=%2, p=%3 to open, beyond the "
                              "limit of N·r·p = %4: encrypt it again with a lower cost")
            .arg(QString::number(d->n), QString::number(d->r), QString::number(d->p),
                 QString::number(kMaxScryptWork));
    }
    if (d->iterations <= kMaxIterations)
        return {};
    return QStringLiteral("the private key asks for %1 %2 iterations to open, beyond the limit of %3: "
                          "encrypt it again with fewer")
        .arg(QString::number(d->iterations), d->function, QString::number(kMaxIterations));
}

// What openssl pkey -check finds: a key whose parts do not fit together (a damaged prime, a
// wrong private exponent, an EC scalar that does not give its point) still matches its
// certificate's public half, yet every handshake it signs fails.
bool libcryptoChecks(EVP_PKEY *key)
{
    // The full check tests primes and domain parameters, which costs a tenth of a second for RSA
    // from 3072 bits, seconds from 8192 and for large DSA and DH parameters: those get the bounded
    // checks only.
    const bool rsa = EVP_PKEY_is_a(key, "RSA");
    if (rsa && EVP_PKEY_get_bits(key) > kMaxFullyCheckedRsaBits)
        return true;
    std::unique_ptr<EVP_PKEY_CTX, OpenSslFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr));
    const bool full = rsa || EVP_PKEY_is_a(key, "EC") || EVP_PKEY_is_a(key, "ED25519")
                      || EVP_PKEY_is_a(key, "ED448") || EVP_PKEY_is_a(key, "X25519")
                      || EVP_PKEY_is_a(key, "X448");
    const int checked = !ctx ? -2 : full ? EVP_PKEY_check(ctx.get()) : EVP_PKEY_pairwise_check(ctx.get());
    ERR_clear_error();
    return checked == 1 || checked == -2;
}

void checkConsistency(Checker &c, EVP_PKEY *key)
{
    if ((EVP_PKEY_is_a(key, "RSA") && !rsaPartsFit(key)) || !libcryptoChecks(key))
        c.add(FindingCode::KeyDamaged, LintSeverity::Serious, kParGen, kKeyField,
              QStringLiteral("the private key is damaged: its parts do not fit together"));
}

PKeyPtr openKey(Checker &c, const QString &text, const QString &password)
{
    const Result<QList<PemBlock>> blocks = readPemBlocks(text.toUtf8());
    const PemBlock *block = nullptr;
    for (const PemBlock &b : blocks.value)
        if (b.label.endsWith("PRIVATE KEY") && !block)
            block = &b;
    if (!blocks.ok || !block) {
        c.add(FindingCode::NotPemKey, LintSeverity::Serious, kParGen, kKeyField,
              QStringLiteral("not a PEM private key"));
        return nullptr;
    }
    const bool encrypted =
        block->label == "ENCRYPTED PRIVATE KEY" || block->text.contains("Proc-Type: 4,ENCRYPTED");
    if (encrypted && password.isEmpty()) {
        c.add(FindingCode::KeyWithoutPassword, LintSeverity::Serious, kParGen, kKeyField,
              QStringLiteral("the private key is encrypted and no key password is set"));
        return nullptr;
    }
    if (const QString why = tooCostly(block->text); !why.isEmpty()) {
        c.add(FindingCode::KeyTooCostly, LintSeverity::Serious, kParGen, kKeyField, why);
        return nullptr;
    }
    QByteArray secret = password.toUtf8();
    const BioPtr bio = memoryBio(block->text);
    PKeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, passwordCallback, &secret));
    secret.fill('\0');
    ERR_clear_error();
    if (!key) {
        c.add(encrypted ? FindingCode::KeyWrongPassword : FindingCode::KeyUnreadable, LintSeverity::Serious,
              kParGen, kKeyField,
              encrypted ? QStringLiteral("the private key cannot be opened with its password")
                        : QStringLiteral("the private key cannot be read"));
        return nullptr;
    }
    checkKeyKind(c, {nullptr, kParGen, kKeyField, {}, Role::Leaf}, key.get(),
                 QStringLiteral("the private key"), LintSeverity::Serious);
    checkConsistency(c, key.get());
    return key;
}

// Opening a key derives its password, which costs tens of milliseconds: once for the same texts.
// What opening finds does not depend on the checked moment.
PKeyPtr readKey(Checker &c, const QString &text, const QString &password)
{
    OpenedKey opened = cachedKey(text, password, [&] {
        Checker own{c.at, {}};
        PKeyPtr key = openKey(own, text, password);
        return OpenedKey{std::move(key), own.findings};
    });
    c.addAll(opened.findings);
    return std::move(opened.key);
}

struct VerifyError
{
    int code;
    int depth;
    X509 *cert;
};

int collectErrors(int ok, X509_STORE_CTX *ctx)
{
    if (!ok) {
        auto *errors = static_cast<std::vector<VerifyError> *>(X509_STORE_CTX_get_app_data(ctx));
        errors->push_back({X509_STORE_CTX_get_error(ctx), X509_STORE_CTX_get_error_depth(ctx),
                           X509_STORE_CTX_get_current_cert(ctx)});
    }
    return 1; // go on, so that one run finds every fault
}

// libcrypto's verdict on leaf with the untrusted chain against the trust anchors, at security
// level 2 at the checked moment: every error, and the chain it built.
struct Verdict
{
    std::vector<VerifyError> errors;
    std::vector<X509 *> chain;
};

Verdict verify(const Checker &c, const std::vector<X509 *> &anchors, X509 *leaf,
               const std::vector<X509 *> &untrusted, int purpose, unsigned long flags)
{
    Verdict v;
    std::unique_ptr<X509_STORE, OpenSslFree> store(X509_STORE_new());
    for (X509 *a : anchors)
        X509_STORE_add_cert(store.get(), a);
    std::unique_ptr<STACK_OF(X509), OpenSslFree> chain(sk_X509_new_null());
    for (X509 *u : untrusted)
        sk_X509_push(chain.get(), u);
    std::unique_ptr<X509_STORE_CTX, OpenSslFree> ctx(X509_STORE_CTX_new());
    if (!X509_STORE_CTX_init(ctx.get(), store.get(), leaf, chain.get()))
        return v;
    X509_STORE_CTX_set_purpose(ctx.get(), purpose);
    X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(ctx.get());
    X509_VERIFY_PARAM_set_auth_level(param, kSecurityLevel);
    X509_VERIFY_PARAM_set_time(param, time_t(c.at.toSecsSinceEpoch()));
    X509_VERIFY_PARAM_set_flags(param, flags);
    X509_STORE_CTX_set_app_data(ctx.get(), &v.errors);
    X509_STORE_CTX_set_verify_cb(ctx.get(), collectErrors);
    X509_verify_cert(ctx.get());
    ERR_clear_error();
    if (STACK_OF(X509) *built = X509_STORE_CTX_get0_chain(ctx.get()))
        for (int n = 0; n < sk_X509_num(built); ++n)
            v.chain.push_back(sk_X509_value(built, n));
    return v;
}

// Whether the certificate of e has one of the errors too, which names its fault better.
bool alsoFound(const Verdict &v, const VerifyError &e, std::initializer_list<int> codes)
{
    return std::any_of(v.errors.begin(), v.errors.end(), [&](const VerifyError &other) {
        return other.depth == e.depth && std::find(codes.begin(), codes.end(), other.code) != codes.end();
    });
}

// A trust setting that rejects the use fails the purpose as well; the trust names it.
bool trustRefuses(const Verdict &v, const VerifyError &e)
{
    return alsoFound(v, e, {X509_V_ERR_CERT_REJECTED, X509_V_ERR_CERT_UNTRUSTED});
}

bool onChain(const Verdict &v, X509 *cert)
{
    return std::any_of(v.chain.begin(), v.chain.end(), [&](X509 *x) { return X509_cmp(x, cert) == 0; });
}

QString weakSignature(X509 *cert)
{
    int digest = NID_undef;
    if (!cert || !X509_get_signature_info(cert, &digest, nullptr, nullptr, nullptr) || digest == NID_undef)
        return QStringLiteral("signed with a digest too weak for TLS peers");
    return QStringLiteral("signed with %1, too weak for TLS peers")
        .arg(QString::fromLatin1(OBJ_nid2sn(digest)));
}

QString notCaReason(X509 *cert)
{
    const uint32_t flags = X509_get_extension_flags(cert);
    if (!(flags & EXFLAG_BCONS))
        return QStringLiteral("no basicConstraints");
    if ((flags & EXFLAG_CA) && (flags & EXFLAG_KUSAGE) && !(X509_get_key_usage(cert) & KU_KEY_CERT_SIGN))
        return QStringLiteral("its key usage lacks keyCertSign");
    return QStringLiteral("CA:FALSE");
}

// A finding's code and words.
struct Said
{
    const char *code;
    QString text;
};

// The words for an error that a server's chain and a client's certificate share; empty for
// the others. use: "serverAuth" or "clientAuth".
Said commonError(Checker &c, const Placed &p, const VerifyError &e, const QString &use)
{
    switch (e.code) {
    case X509_V_ERR_CERT_REJECTED:
        return {FindingCode::TrustRejects, QStringLiteral("its trust setting rejects %1").arg(use)};
    case X509_V_ERR_CERT_UNTRUSTED:
        return {FindingCode::TrustDisallows, QStringLiteral("its trust setting does not allow %1").arg(use)};
    case X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION:
        return {FindingCode::UnknownCriticalExtension,
                QStringLiteral("it has a critical extension that TLS peers do not know")};
    case X509_V_ERR_CA_MD_TOO_WEAK:
        return {FindingCode::WeakSignature, weakSignature(e.cert)};
    case X509_V_ERR_EE_KEY_TOO_SMALL:
    case X509_V_ERR_CA_KEY_TOO_SMALL:
        if (e.cert)
            checkStrength(c, p, X509_get0_pubkey(e.cert), p.prefix + QStringLiteral("its public key"),
                          LintSeverity::Serious);
        return {};
    // Reported with each certificate already, in the device's words.
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return {};
    default:
        return {FindingCode::VerifyError, QString::fromLatin1(X509_verify_cert_error_string(e.code))};
    }
}

// The certificate an error names, as the fields place it.
Placed placedOf(const std::vector<Placed> &all, X509 *cert)
{
    for (const Placed &p : all)
        if (cert && X509_cmp(p.cert, cert) == 0)
            return p;
    return all.front();
}

// The verdict of a TLS client that trusts only the root field: the server field's first
// certificate as the leaf, the rest as the chain it sends. Judges each certificate too, those
// off the chain it built as warnings.
void checkChain(Checker &c, const Field &server, const Field &root)
{
    std::vector<Placed> all;
    std::vector<X509 *> anchors, untrusted;
    for (size_t n = 0; n < server.certs.size(); ++n) {
        all.push_back(server.placed(n, kParGen, Role::Leaf));
        if (n > 0)
            untrusted.push_back(server.certs[n].get());
    }
    for (size_t n = 0; n < root.certs.size(); ++n) {
        all.push_back(root.placed(n, kParGen, Role::Issuer));
        anchors.push_back(root.certs[n].get());
    }
    const bool verifies = !server.certs.empty() && !root.certs.empty();
    const Verdict v =
        verifies ? verify(c, anchors, server.certs.front().get(), untrusted, X509_PURPOSE_SSL_SERVER, 0)
                 : Verdict{};
    for (const Placed &p : all)
        checkCertificate(c, p, !verifies || onChain(v, p.cert));
    for (const VerifyError &e : v.errors) {
        const Placed p = placedOf(all, e.cert);
        switch (e.code) {
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
        case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
        case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            c.add(FindingCode::NotSignedByRoot, LintSeverity::Serious, kParGen, kServerField,
                  QStringLiteral("not signed by the root certificate"));
            break;
        case X509_V_ERR_INVALID_CA:
            c.add(FindingCode::NotCa, LintSeverity::Serious, kParGen, p.where,
                  p.prefix
                      + QStringLiteral("not a CA certificate (%1), so it cannot sign the server certificate")
                            .arg(notCaReason(e.cert)));
            break;
        case X509_V_ERR_KEYUSAGE_NO_CERTSIGN:
            if (alsoFound(v, e, {X509_V_ERR_INVALID_CA}))
                break;
            c.add(FindingCode::NoCertSign, LintSeverity::Serious, kParGen, p.where,
                  p.prefix + QStringLiteral("its key usage does not allow signing certificates"));
            break;
        case X509_V_ERR_INVALID_PURPOSE:
            // A certificate that is no CA fails the purpose too; once is enough.
            if (alsoFound(v, e, {X509_V_ERR_INVALID_CA}) || trustRefuses(v, e))
                break;
            c.add(
                e.depth == 0 ? FindingCode::NoServerUse : FindingCode::NoServerSigning, LintSeverity::Serious,
                kParGen, p.where,
                p.prefix
                    + (e.depth == 0
                           ? QStringLiteral("its key usage or extended key usage does not allow a TLS server")
                           : QStringLiteral("its extended key usage does not allow signing TLS server "
                                            "certificates")));
            break;
        default:
            if (const Said said = commonError(c, p, e, QStringLiteral("serverAuth")); !said.text.isEmpty())
                c.add(said.code, LintSeverity::Serious, kParGen, p.where, p.prefix + said.text);
        }
    }
}

void checkServer(Checker &c, const CompiledTls &tls)
{
    Field server{kServerField, {}, {}}, root{kRootField, {}, {}};
    const struct
    {
        const QString &text;
        const QString &where;
        const char *missing;
    } fields[] = {{tls.server, kServerField, "no server certificate is set"},
                  {tls.root, kRootField, "no root certificate is set"},
                  {tls.key, kKeyField, "no private key is set"}};
    for (const auto &f : fields)
        if (isBlankLow(f.text) && tls.tlsOn)
            c.add(FindingCode::TlsFieldMissing, LintSeverity::Serious, kParGen, f.where,
                  QStringLiteral("TLS is on but ") + QLatin1String(f.missing));
    if (!isBlankLow(tls.server))
        server = readField(c, kParGen, kServerField, tls.server);
    if (!isBlankLow(tls.root))
        root = readField(c, kParGen, kRootField, tls.root);
    checkChain(c, server, root);
    PKeyPtr key;
    if (!isBlankLow(tls.key))
        key = readKey(c, tls.key, tls.keyPassword);
    if (key && !server.certs.empty() && X509_check_private_key(server.certs.front().get(), key.get()) != 1)
        c.add(FindingCode::KeyNotOfServer, LintSeverity::Serious, kParGen, kKeyField,
              QStringLiteral("the private key does not belong to the server certificate"));
    ERR_clear_error();
}

// The verdict of the device's server on a client that presents the row's certificate, the list
// pinning it as its own trust anchor.
void checkPeer(Checker &c, const Placed &p)
{
    const Verdict v = verify(c, {p.cert}, p.cert, {}, X509_PURPOSE_SSL_CLIENT, X509_V_FLAG_PARTIAL_CHAIN);
    for (const VerifyError &e : v.errors) {
        Said said{FindingCode::NoClientUse, {}};
        if (e.code == X509_V_ERR_INVALID_PURPOSE && trustRefuses(v, e))
            continue;
        if (e.code == X509_V_ERR_INVALID_PURPOSE)
            said.text =
                X509_get_extension_flags(p.cert) & EXFLAG_CA
                    ? QStringLiteral("a CA certificate, whose key usage or extended key usage does not "
                                     "allow a TLS client")
                    : QStringLiteral("its key usage or extended key usage does not allow a TLS client");
        else
            said = commonError(c, p, e, QStringLiteral("clientAuth"));
        if (!said.text.isEmpty())
            c.add(said.code, LintSeverity::Serious, p.file, p.where, said.text);
    }
}

void checkKnown(Checker &c, const QList<QPair<int, QString>> &rows)
{
    QList<QPair<int, QByteArray>> seen;
    for (const auto &[row, text] : rows) {
        const QString where = QStringLiteral("row %1").arg(row);
        if (isBlankLow(text)) {
            c.add(FindingCode::KnownWithoutCertificate, LintSeverity::Serious, kKnown, where,
                  QStringLiteral("enabled, but without a certificate"));
            continue;
        }
        const Field field = readField(c, kKnown, where, text);
        if (field.certs.empty())
            continue;
        for (size_t n = 0; n < field.certs.size(); ++n)
            checkCertificate(c, field.placed(n, kKnown, Role::Leaf), true);
        checkPeer(c, field.placed(0, kKnown, Role::Leaf));
        const QByteArray der = certificateDer(field.certs.front().get());
        for (const auto &[earlier, earlierDer] : seen) {
            if (earlierDer == der) {
                c.add(FindingCode::KnownDuplicate, LintSeverity::Warning, kKnown, where,
                      QStringLiteral("the same certificate as row %1").arg(earlier));
                break;
            }
        }
        seen.append({row, der});
    }
}

} // namespace

QList<LintFinding> checkCertificates(const CompiledTls &tls, const QDateTime &at)
{
    Checker c{at, {}};
    checkServer(c, tls);
    // The device uses the server's texts only with TLS on: unused, nothing there is serious.
    if (!tls.tlsOn)
        for (LintFinding &f : c.findings)
            f.severity = LintSeverity::Warning;
    if (tls.knownOn)
        checkKnown(c, tls.known);
    sweepCertificateCache();
    return c.findings;
}
