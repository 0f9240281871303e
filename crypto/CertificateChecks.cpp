#include "crypto/CertificateChecks.h"

#include "base/TextRules.h"
#include "core/CertificatePem.h"
#include "core/FindingCodes.h"
#include "crypto/CertificateCache.h"
#include "crypto/CryptoTexts.h"
#include "crypto/OpenSsl.h"
#include "text/Message.h"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

const QString kParGen = QStringLiteral("ParGen.xml");
const QString kKnown = QStringLiteral("TLS_Known_Cert.xml");
const QString kServerField = QStringLiteral("TLS_Server_Server_Certificate");
const QString kRootField = QStringLiteral("TLS_Server_Root_Certificate");
const QString kKeyField = QStringLiteral("TLS_Server_Key");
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
// libcrypto's shared tables make more threads than this wait on one another.
constexpr int kMaxCheckThreads = 4;

QString say(RenderText render, const Message &text)
{
    return render(text.index, text.args);
}

struct Checker
{
    QDateTime at;
    int expiringDays = DefaultExpiringDays;
    QList<LintFinding> findings;

    // prefix names the certificate in a field of several or off the chain, its last
    // placeholder the finding's words; index -1 for none. notAfter: an expiry's date.
    template<typename Say>
    void add(const char *code, LintSeverity s, const QString &file, const QString &where,
             const Message &prefix, Say words, const QDateTime &notAfter = {})
    {
        LintFinding f = saidFinding(s, file, where, code, [&](RenderText render) {
            const QString inner = words(render);
            return prefix.index < 0 ? inner : render(prefix.index, prefix.args + QStringList{inner});
        });
        if (notAfter.isValid()) {
            f.notAfter = notAfter;
            f.daysLeft = wholeDaysLeft(at, notAfter);
        }
        if (!findings.contains(f))
            findings.append(f);
    }
    void add(const char *code, LintSeverity s, const QString &file, const QString &where,
             const Message &prefix, const Message &text, const QDateTime &notAfter = {})
    {
        add(
            code, s, file, where, prefix, [&](RenderText render) { return say(render, text); }, notAfter);
    }
    void add(const char *code, LintSeverity s, const QString &file, const QString &where, const Message &text)
    {
        add(code, s, file, where, Message{}, text);
    }
};

// A key that signs the handshake (the server's, a peer's) or one that signs certificates.
enum class Role { Leaf, Issuer };

// "certificate 2: …" in a field of several; number 0 for the only one.
Message numbered(int number)
{
    return number > 0 ? Message{CryptoText::Numbered, {QString::number(number)}} : Message{};
}

// One certificate and how findings name it: its file, field and place in the field.
struct Placed
{
    X509 *cert;
    QString file, where;
    Message prefix;
    Role role;
    int number = 0;
};

// The certificates of one field, in order.
struct Field
{
    QString where;
    std::vector<X509Ptr> certs;
    QList<int> numbers; // 1, 2 … in a field of several, else 0

    Placed placed(size_t n, const QString &file, Role first) const
    {
        const int number = numbers[qsizetype(n)];
        return {certs[n].get(), file, where, numbered(number), n == 0 ? first : Role::Issuer, number};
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
    // Fails for a key without a named group; the empty result makes checkKeyKind report the curve
    // as (unnamed).
    if (!EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, name, sizeof name, &length))
        return {};
    return QString::fromLatin1(name, qsizetype(length));
}

QString typeName(RenderText render, EVP_PKEY *key)
{
    const char *type = EVP_PKEY_get0_type_name(key);
    return type ? QString::fromLatin1(type) : render(CryptoText::UnknownType, {});
}

// Which key a message is about: the private key, or the public key of the placed certificate.
enum class Key { Private, Public };

// The message of index about key: the texts come in pairs, the private key's first.
int keyText(int index, Key key)
{
    return key == Key::Public ? index + CryptoText::PublicKey : index;
}

// What security level 2 refuses, by libcrypto's own measure: RSA and DSA under 2048 bits, EC
// under 224 (RSA 2047 still counts as 112 bits).
void checkStrength(Checker &c, const Placed &p, EVP_PKEY *key, Key which, LintSeverity s)
{
    const int bits = EVP_PKEY_get_security_bits(key);
    if (bits > 0 && bits < kSecurityBits)
        c.add(FindingCode::WeakKey, s, p.file, p.where, p.prefix, [&](RenderText render) {
            return render(keyText(CryptoText::WeakKey, which),
                          {typeName(render, key), QString::number(EVP_PKEY_get_bits(key)),
                           QString::number(kSecurityBits)});
        });
}

// What the device and its peers make of a key: its type, size and, for a leaf, its curve.
void checkKeyKind(Checker &c, const Placed &p, EVP_PKEY *key, Key which, LintSeverity s)
{
    checkStrength(c, p, key, which, s);
    if (EVP_PKEY_is_a(key, "RSA"))
        return;
    auto typed = [&](int index) {
        return
            [&, index](RenderText render) { return render(keyText(index, which), {typeName(render, key)}); };
    };
    if (EVP_PKEY_is_a(key, "EC")) {
        // Only the leaf's key meets the peer's list of groups; issuers' curves only sign.
        static const QStringList offered = {"prime256v1", "secp384r1", "secp521r1"};
        const QString group = groupName(key);
        if (p.role == Role::Leaf && !offered.contains(group))
            c.add(FindingCode::CurveNotOffered, LintSeverity::Serious, p.file, p.where, p.prefix,
                  [&](RenderText render) {
                      return render(keyText(CryptoText::CurveNotOffered, which),
                                    {group.isEmpty() ? render(CryptoText::UnnamedCurve, {}) : group});
                  });
    } else if (p.role == Role::Leaf
               && (EVP_PKEY_is_a(key, "DSA") || EVP_PKEY_is_a(key, "X25519") || EVP_PKEY_is_a(key, "X448"))) {
        c.add(FindingCode::KeyTypeRefused, LintSeverity::Serious, p.file, p.where, p.prefix,
              typed(CryptoText::KeyTypeRefused));
    } else {
        c.add(FindingCode::KeyTypeUnsupported, LintSeverity::Warning, p.file, p.where, p.prefix,
              typed(CryptoText::KeyTypeUnsupported));
    }
}

void checkDates(Checker &c, const Placed &p, LintSeverity s, bool used)
{
    const QDateTime start = certificateStart(p.cert), expiry = certificateExpiry(p.cert);
    const QString window = QString::number(c.expiringDays);
    // As libcrypto: valid from notBefore, expired at notAfter itself.
    if (start > c.at)
        c.add(FindingCode::NotYetValid, s, p.file, p.where, p.prefix,
              {CryptoText::NotYetValid, {when(start)}});
    else if (expiry <= c.at)
        c.add(FindingCode::Expired, s, p.file, p.where, p.prefix, {CryptoText::Expired, {when(expiry)}},
              expiry);
    else if (expiry >= c.at.addDays(c.expiringDays))
        return;
    else if (!used)
        c.add(FindingCode::ExpiresSoon, LintSeverity::Warning, p.file, p.where, p.prefix,
              {CryptoText::ExpiresSoon, {when(expiry), window}}, expiry);
    else // what a peer uses has codes of its own, so that a script can watch those alone
        c.add(
            p.file == kKnown ? FindingCode::KnownExpiresSoon : FindingCode::ChainExpiresSoon,
            LintSeverity::Warning, p.file, p.where, p.prefix,
            {CryptoText::ExpiresWithin, {when(expiry), QString::number(wholeDaysLeft(c.at, expiry)), window}},
            expiry);
}

// A certificate by itself: serious when a peer uses it, a warning for one it never looks at.
void checkCertificate(Checker &c, Placed p, bool used)
{
    if (!used) {
        const QString name = commonName(p.cert);
        const QString number = QString::number(p.number);
        p.prefix = p.number == 0
                       ? (name.isEmpty() ? Message{CryptoText::OffChain, {}}
                                         : Message{CryptoText::OffChainNamed, {name}})
                       : (name.isEmpty() ? Message{CryptoText::NumberedOffChain, {number}}
                                         : Message{CryptoText::NumberedOffChainNamed, {number, name}});
    }
    const LintSeverity s = used ? LintSeverity::Serious : LintSeverity::Warning;
    checkDates(c, p, s, used);
    checkKeyKind(c, p, X509_get0_pubkey(p.cert), Key::Public, s);
}

// Reads every certificate of a field and reports the blocks that are none.
Field readField(Checker &c, const QString &file, const QString &where, const QString &text)
{
    Field field{where, {}, {}};
    const Result<QList<PemBlock>> blocks = readPemBlocks(text.toUtf8());
    if (!blocks.ok || blocks.value.isEmpty()) {
        c.add(FindingCode::NotPemCertificate, LintSeverity::Serious, file, where,
              blocks.ok ? Message{CryptoText::NotPemCertificate, {}}
                        : Message{CryptoText::NotPemCertificateWhy, {blocks.error}});
        return field;
    }
    const qsizetype count = blocks.value.size();
    for (qsizetype n = 0; n < count; ++n) {
        const PemBlock &block = blocks.value[n];
        // In a field of several certificates, each finding names its place.
        const int number = count > 1 ? int(n) + 1 : 0;
        const Message prefix = numbered(number);
        if (!isCertificateLabel(block.label)) {
            // A key here is a secret in a public field, whatever a peer makes of the rest.
            c.add(FindingCode::NotCertificateBlock, LintSeverity::Serious, file, where, prefix,
                  {CryptoText::NotCertificateBlock, {QString::fromLatin1(block.label)}});
            continue;
        }
        bool keyUnreadable = false;
        X509Ptr cert = cachedCertificate(block.text, &keyUnreadable);
        if (!cert) {
            c.add(keyUnreadable ? FindingCode::PublicKeyUnreadable : FindingCode::NotPemCertificate,
                  LintSeverity::Serious, file, where, prefix,
                  {keyUnreadable ? CryptoText::PublicKeyUnreadable : CryptoText::NotPemCertificate, {}});
            continue;
        }
        if (block.label != "CERTIFICATE")
            c.add(FindingCode::CertificateLabel, LintSeverity::Warning, file, where, prefix,
                  {CryptoText::CertificateLabel, {QString::fromLatin1(block.label)}});
        field.certs.push_back(std::move(cert));
        field.numbers.append(number);
    }
    return field;
}

// Why opening the key would cost more than a check may spend, or nothing.
Message tooCostly(const QByteArray &pemBlock)
{
    const std::unique_ptr<KeyDerivation> d = encryptedKeyDerivation(pemBlock);
    if (!d)
        return {};
    if (d->function == u"scrypt") {
        const quint64 work =
            d->r && d->p && d->n <= kMaxScryptWork / d->r / d->p ? d->n * d->r * d->p : ~quint64(0);
        if (work <= kMaxScryptWork)
            return {};
        return {CryptoText::ScryptTooCostly,
                {QString::number(d->n), QString::number(d->r), QString::number(d->p),
                 QString::number(kMaxScryptWork)}};
    }
    if (d->iterations <= kMaxIterations)
        return {};
    return {CryptoText::IterationsTooCostly,
            {QString::number(d->iterations), d->function, QString::number(kMaxIterations)}};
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
              {CryptoText::KeyDamaged, {}});
}

PKeyPtr readKey(Checker &c, const QString &text, const QString &password)
{
    const Result<QList<PemBlock>> blocks = readPemBlocks(text.toUtf8());
    const PemBlock *block = nullptr;
    for (const PemBlock &b : blocks.value)
        if (b.label.endsWith("PRIVATE KEY") && !block)
            block = &b;
    if (!blocks.ok || !block) {
        c.add(FindingCode::NotPemKey, LintSeverity::Serious, kParGen, kKeyField, {CryptoText::NotPemKey, {}});
        return nullptr;
    }
    const bool encrypted =
        block->label == "ENCRYPTED PRIVATE KEY" || block->text.contains("Proc-Type: 4,ENCRYPTED");
    if (encrypted && password.isEmpty()) {
        c.add(FindingCode::KeyWithoutPassword, LintSeverity::Serious, kParGen, kKeyField,
              {CryptoText::KeyWithoutPassword, {}});
        return nullptr;
    }
    if (const Message why = tooCostly(block->text); why.index >= 0) {
        c.add(FindingCode::KeyTooCostly, LintSeverity::Serious, kParGen, kKeyField, why);
        return nullptr;
    }
    // Deriving the password costs tens of milliseconds: once for the same texts.
    PKeyPtr key = cachedKey(block->text, password, [&] {
        QByteArray secret = password.toUtf8();
        PKeyPtr opened = openPrivateKey(block->text, secret);
        secret.fill('\0');
        return opened;
    });
    if (!key) {
        c.add(encrypted ? FindingCode::KeyWrongPassword : FindingCode::KeyUnreadable, LintSeverity::Serious,
              kParGen, kKeyField, {encrypted ? CryptoText::KeyWrongPassword : CryptoText::KeyUnreadable, {}});
        return nullptr;
    }
    checkKeyKind(c, {nullptr, kParGen, kKeyField, {}, Role::Leaf}, key.get(), Key::Private,
                 LintSeverity::Serious);
    checkConsistency(c, key.get());
    return key;
}

struct VerifyError
{
    int code;
    int depth;
    // Borrowed from the verification context and valid only while that lives; null when the fault
    // concerns no particular certificate.
    X509 *cert;
};

// libcrypto calls this during X509_verify_cert, with ok 0 for a fault. The list to fill arrives
// through the context's app data, which checkChain sets before verifying.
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

Message weakSignature(X509 *cert)
{
    int digest = NID_undef;
    if (!cert || !X509_get_signature_info(cert, &digest, nullptr, nullptr, nullptr) || digest == NID_undef)
        return {CryptoText::WeakDigest, {}};
    return {CryptoText::WeakDigestNamed, {QString::fromLatin1(OBJ_nid2sn(digest))}};
}

// Why a certificate is no CA; the extension's own value when it says so.
QString notCaReason(RenderText render, X509 *cert)
{
    const uint32_t flags = X509_get_extension_flags(cert);
    if (!(flags & EXFLAG_BCONS))
        return render(CryptoText::NoBasicConstraints, {});
    if ((flags & EXFLAG_CA) && (flags & EXFLAG_KUSAGE) && !(X509_get_key_usage(cert) & KU_KEY_CERT_SIGN))
        return render(CryptoText::NoKeyCertSign, {});
    return QStringLiteral("CA:FALSE");
}

// A finding's code and words; no words (index -1) for an error reported otherwise.
struct Said
{
    const char *code;
    Message text;
};

// The words for an error that a server's chain and a client's certificate share; empty for
// the others. use: "serverAuth" or "clientAuth".
Said commonError(Checker &c, const Placed &p, const VerifyError &e, const QString &use)
{
    switch (e.code) {
    case X509_V_ERR_CERT_REJECTED:
        return {FindingCode::TrustRejects, {CryptoText::TrustRejects, {use}}};
    case X509_V_ERR_CERT_UNTRUSTED:
        return {FindingCode::TrustDisallows, {CryptoText::TrustDisallows, {use}}};
    case X509_V_ERR_UNHANDLED_CRITICAL_EXTENSION:
        return {FindingCode::UnknownCriticalExtension, {CryptoText::UnknownCriticalExtension, {}}};
    case X509_V_ERR_CA_MD_TOO_WEAK:
        return {FindingCode::WeakSignature, weakSignature(e.cert)};
    case X509_V_ERR_EE_KEY_TOO_SMALL:
    case X509_V_ERR_CA_KEY_TOO_SMALL:
        if (e.cert)
            checkStrength(c, p, X509_get0_pubkey(e.cert), Key::Public, LintSeverity::Serious);
        return {nullptr, {}};
    // Reported with each certificate already, in the device's words.
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
        return {nullptr, {}};
    default:
        // libcrypto's own words, in English only.
        return {FindingCode::VerifyError,
                {CryptoText::VerifyError, {QString::fromLatin1(X509_verify_cert_error_string(e.code))}}};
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
                  {CryptoText::NotSignedByRoot, {}});
            break;
        case X509_V_ERR_INVALID_CA:
            c.add(
                FindingCode::NotCa, LintSeverity::Serious, kParGen, p.where, p.prefix,
                [&](RenderText render) { return render(CryptoText::NotCa, {notCaReason(render, e.cert)}); });
            break;
        case X509_V_ERR_KEYUSAGE_NO_CERTSIGN:
            if (alsoFound(v, e, {X509_V_ERR_INVALID_CA}))
                break;
            c.add(FindingCode::NoCertSign, LintSeverity::Serious, kParGen, p.where, p.prefix,
                  {CryptoText::NoCertSign, {}});
            break;
        case X509_V_ERR_INVALID_PURPOSE:
            // A certificate that is no CA fails the purpose too; once is enough.
            if (alsoFound(v, e, {X509_V_ERR_INVALID_CA}) || trustRefuses(v, e))
                break;
            c.add(e.depth == 0 ? FindingCode::NoServerUse : FindingCode::NoServerSigning,
                  LintSeverity::Serious, kParGen, p.where, p.prefix,
                  {e.depth == 0 ? CryptoText::NoServerUse : CryptoText::NoServerSigning, {}});
            break;
        default:
            if (const Said said = commonError(c, p, e, QStringLiteral("serverAuth")); said.text.index >= 0)
                c.add(said.code, LintSeverity::Serious, kParGen, p.where, p.prefix, said.text);
        }
    }
}

// The server's own certificate and the chain to the root field, without the key: the missing
// fields (the key's too), each field's blocks, the chain. The leaf, for the key to match.
X509Ptr checkServerChain(Checker &c, const CompiledTls &tls)
{
    Field server{kServerField, {}, {}}, root{kRootField, {}, {}};
    const struct
    {
        const QString &text;
        const QString &where;
        int missing;
    } fields[] = {{tls.server, kServerField, CryptoText::NoServerCertificate},
                  {tls.root, kRootField, CryptoText::NoRootCertificate},
                  {tls.key, kKeyField, CryptoText::NoPrivateKey}};
    for (const auto &f : fields)
        if (isBlankLow(f.text) && tls.tlsOn)
            c.add(FindingCode::TlsFieldMissing, LintSeverity::Serious, kParGen, f.where, {f.missing, {}});
    if (!isBlankLow(tls.server))
        server = readField(c, kParGen, kServerField, tls.server);
    if (!isBlankLow(tls.root))
        root = readField(c, kParGen, kRootField, tls.root);
    checkChain(c, server, root);
    ERR_clear_error();
    return server.certs.empty() ? nullptr : std::move(server.certs.front());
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
            said.text = {X509_get_extension_flags(p.cert) & EXFLAG_CA ? CryptoText::CaNoClientUse
                                                                      : CryptoText::NoClientUse,
                         {}};
        else
            said = commonError(c, p, e, QStringLiteral("clientAuth"));
        if (said.text.index >= 0)
            c.add(said.code, LintSeverity::Serious, p.file, p.where, said.text);
    }
}

// One row of the known list by itself; der is its first certificate's, empty when it has none.
struct KnownRow
{
    QList<LintFinding> findings;
    QByteArray der;
};

KnownRow checkKnownRow(Checker c, const QString &where, const QString &text)
{
    if (isBlankLow(text)) {
        c.add(FindingCode::KnownWithoutCertificate, LintSeverity::Serious, kKnown, where,
              {CryptoText::KnownWithoutCertificate, {}});
        return {c.findings, {}};
    }
    const Field field = readField(c, kKnown, where, text);
    if (field.certs.empty())
        return {c.findings, {}};
    for (size_t n = 0; n < field.certs.size(); ++n)
        checkCertificate(c, field.placed(n, kKnown, Role::Leaf), true);
    checkPeer(c, field.placed(0, kKnown, Role::Leaf));
    return {c.findings, certificateDer(field.certs.front().get())};
}

// The rows in their order, each after the earlier ones: a row repeating an earlier one's
// certificate is a duplicate.
void addKnownRows(Checker &c, const QList<QPair<int, QString>> &rows, const std::vector<KnownRow> &checked)
{
    QList<QPair<int, QByteArray>> seen;
    for (qsizetype n = 0; n < rows.size(); ++n) {
        for (const LintFinding &f : checked[size_t(n)].findings)
            if (!c.findings.contains(f))
                c.findings.append(f);
        const QByteArray &der = checked[size_t(n)].der;
        if (der.isEmpty())
            continue;
        const int row = rows[n].first;
        for (const auto &[earlier, earlierDer] : seen) {
            if (earlierDer == der) {
                c.add(FindingCode::KnownDuplicate, LintSeverity::Warning, kKnown,
                      QStringLiteral("row %1").arg(row),
                      {CryptoText::KnownDuplicate, {QString::number(earlier)}});
                break;
            }
        }
        seen.append({row, der});
    }
}

// Runs job(0) … job(count - 1), each once, on a few threads (this one among them): decoding a
// certificate and deriving a key's password are each milliseconds.
void runJobs(int count, const std::function<void(int)> &job)
{
    const int threads =
        std::min(count, std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxCheckThreads));
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int n = next++; n < count; n = next++)
            job(n);
    };
    const bool english = EnglishScope::active();
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t)
        helpers.emplace_back([&] {
            std::optional<EnglishScope> scope;
            if (english)
                scope.emplace();
            work();
        });
    work();
    for (std::thread &t : helpers)
        t.join();
}

} // namespace

QList<QDateTime> certificateMoments(const CompiledTls &tls, int expiringDays)
{
    QStringList texts{tls.server, tls.root};
    for (const auto &[row, text] : tls.known)
        texts.append(text);
    QList<QDateTime> moments;
    for (const QString &text : std::as_const(texts)) {
        const Result<QList<PemBlock>> blocks = readPemBlocks(text.toUtf8());
        for (const PemBlock &block : blocks.value) {
            if (!isCertificateLabel(block.label))
                continue;
            const X509Ptr cert = cachedCertificate(block.text, nullptr);
            if (!cert)
                continue;
            const QDateTime start = certificateStart(cert.get()), expiry = certificateExpiry(cert.get());
            for (const QDateTime &m : {start, expiry, expiry.addDays(-expiringDays)})
                if (m.isValid())
                    moments.append(m);
        }
    }
    return moments;
}

QList<LintFinding> checkCertificates(const CompiledTls &tls, const QDateTime &at, int expiringDays)
{
    const Checker blank{at, expiringDays, {}};
    // The key (the longest job), the chain and each known row at once; the findings come
    // together in the order one pass over them would give.
    Checker chain = blank, keyFindings = blank;
    X509Ptr leaf;
    PKeyPtr key;
    const QList<QPair<int, QString>> rows = tls.knownOn ? tls.known : QList<QPair<int, QString>>();
    std::vector<KnownRow> known(size_t(rows.size()));
    runJobs(2 + int(rows.size()), [&](int job) {
        if (job == 0 && !isBlankLow(tls.key))
            key = readKey(keyFindings, tls.key, tls.keyPassword);
        else if (job == 1)
            leaf = checkServerChain(chain, tls);
        else if (job >= 2)
            known[size_t(job - 2)] =
                checkKnownRow(blank, QStringLiteral("row %1").arg(rows[job - 2].first), rows[job - 2].second);
        ERR_clear_error();
    });
    Checker c = chain;
    for (const LintFinding &f : keyFindings.findings)
        if (!c.findings.contains(f))
            c.findings.append(f);
    if (key && leaf && X509_check_private_key(leaf.get(), key.get()) != 1)
        c.add(FindingCode::KeyNotOfServer, LintSeverity::Serious, kParGen, kKeyField,
              {CryptoText::KeyNotOfServer, {}});
    ERR_clear_error();
    // The device uses the server's texts only with TLS on: unused, nothing there is serious.
    if (!tls.tlsOn)
        for (LintFinding &f : c.findings)
            f.severity = LintSeverity::Warning;
    addKnownRows(c, rows, known);
    sweepCertificateCache();
    return c.findings;
}
