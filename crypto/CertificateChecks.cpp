/*
 * Checks the certificates and the private key of a TLS setup against a given time, and collects
 * findings instead of stopping at the first. The server side reads its certificate, root and key
 * fields, matches the key to the first server certificate and lets libcrypto verify the chain; the
 * known-certificate rows are read one by one and compared for repeats. Both sides share readField
 * and write into one Checker, which carries the time. The libcrypto error queue is emptied after
 * calls that may fail, so that old errors do not show up in later, unrelated calls.
 */
#include "crypto/CertificateChecks.h"

#include "base/TextRules.h"
#include "core/CertificatePem.h"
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

struct Checker
{
    // The moment against which validity is judged; it comes from the caller, not from the clock.
    QDateTime at;
    QList<LintFinding> findings;

    void add(LintSeverity s, const QString &file, const QString &where, const QString &text)
    {
        const LintFinding f{s, file, where, text};
        // Several faults can lead to the same message in the same place; it is listed once, where
        // it first came up.
        if (!findings.contains(f))
            findings.append(f);
    }
};

// The certificates of one field, in order.
struct Field
{
    QString where;
    // The certificates that could be decoded. In the server field the front one is taken as the
    // leaf.
    std::vector<X509Ptr> certs;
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

// What the device and its peers make of a key: its type, size and curve.
void checkKeyKind(Checker &c, const QString &file, const QString &where, EVP_PKEY *key, const QString &what)
{
    const int bits = EVP_PKEY_get_bits(key);
    if (EVP_PKEY_is_a(key, "RSA")) {
        if (bits < 2048)
            c.add(LintSeverity::Warning, file, where,
                  QStringLiteral("%1 is RSA %2, weaker than RSA 2048").arg(what, QString::number(bits)));
    } else if (EVP_PKEY_is_a(key, "EC")) {
        static const QStringList offered = {"prime256v1", "secp384r1", "secp521r1"};
        const QString group = groupName(key);
        // Size is tested before the name, so a 224-bit curve gets just the weakness warning, while
        // secp256k1, with 256 bits, passes this test and is reported as serious because its name
        // is not in the list.
        if (bits < 256)
            c.add(LintSeverity::Warning, file, where,
                  QStringLiteral("%1 is EC %2, weaker than EC 256").arg(what, QString::number(bits)));
        else if (!offered.contains(group))
            c.add(LintSeverity::Serious, file, where,
                  QStringLiteral("%1 uses the curve %2, which TLS 1.2 and 1.3 peers do not offer")
                      .arg(what, group.isEmpty() ? QStringLiteral("(unnamed)") : group));
    } else {
        // Neither RSA nor EC, for example an Ed25519 key.
        const char *type = EVP_PKEY_get0_type_name(key);
        c.add(LintSeverity::Warning, file, where,
              QStringLiteral("%1 is %2, a type the device may not support")
                  .arg(what, type ? QString::fromLatin1(type) : QStringLiteral("of an unknown type")));
    }
}

void checkDates(Checker &c, const QString &file, const QString &where, X509 *cert)
{
    const QDateTime start = certificateStart(cert), expiry = certificateExpiry(cert);
    // At most one finding comes out, the first that applies. With the check on 1 March the warning
    // window ends on 31 March: an expiry on 20 March warns, one on 15 April does not. An expiry at
    // exactly the checked moment is not yet expired here, but falls into the window.
    if (start > c.at)
        c.add(LintSeverity::Serious, file, where, QStringLiteral("not valid before %1").arg(when(start)));
    else if (expiry < c.at)
        c.add(LintSeverity::Serious, file, where, QStringLiteral("expired on %1").arg(when(expiry)));
    else if (expiry < c.at.addDays(kExpiryWarningDays))
        c.add(LintSeverity::Warning, file, where,
              QStringLiteral("expires on %1, within %2 days")
                  .arg(when(expiry), QString::number(kExpiryWarningDays)));
}

// Reads every certificate of a field and reports what is wrong with each by itself.
Field readField(Checker &c, const QString &file, const QString &where, const QString &text)
{
    // A block that fails is reported and left out, and reading goes on with the next, so the
    // result may hold fewer certificates than the text has blocks, or none. Callers must test for
    // an empty list before using the front.
    Field field{where, {}};
    const Result<QList<PemBlock>> blocks = readPemBlocks(text.toUtf8());
    if (!blocks.ok || blocks.value.isEmpty()) {
        c.add(LintSeverity::Serious, file, where,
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
            c.add(LintSeverity::Serious, file, where,
                  prefix + QStringLiteral("a %1, not a certificate").arg(QString::fromLatin1(block.label)));
            continue;
        }
        // Separates a certificate whose key alone is unreadable from a block that is no
        // certificate; both give a null cert.
        bool keyUnreadable = false;
        X509Ptr cert = decodeCertificate(block.text, &keyUnreadable);
        if (!cert) {
            c.add(LintSeverity::Serious, file, where,
                  prefix
                      + (keyUnreadable ? QStringLiteral("its public key cannot be decoded")
                                       : QStringLiteral("not a PEM certificate")));
            continue;
        }
        // decodeCertificate also accepts the labels X509 CERTIFICATE and TRUSTED CERTIFICATE, so
        // such a certificate is kept and checked like the rest, with a warning.
        if (block.label != "CERTIFICATE")
            c.add(LintSeverity::Warning, file, where,
                  prefix
                      + QStringLiteral("labelled %1, which the device may not accept: label it CERTIFICATE")
                            .arg(QString::fromLatin1(block.label)));
        checkDates(c, file, where, cert.get());
        // The key is borrowed from the certificate and not null, since decodeCertificate refuses a
        // certificate without a readable key.
        checkKeyKind(c, file, where, X509_get0_pubkey(cert.get()), prefix + QStringLiteral("its public key"));
        field.certs.push_back(std::move(cert));
    }
    return field;
}

// Hands the key password to the PEM reader. Returning 0 makes the read fail, which is chosen for
// an empty password and for one longer than the buffer, where a cut password would be wrong
// anyway. Without a callback libcrypto would ask for the password on the terminal.
int passwordCallback(char *buffer, int size, int, void *password)
{
    const QByteArray &bytes = *static_cast<const QByteArray *>(password);
    if (bytes.isEmpty() || bytes.size() > size)
        return 0;
    memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

PKeyPtr readKey(Checker &c, const QString &text, const QString &password)
{
    const Result<QList<PemBlock>> blocks = readPemBlocks(text.toUtf8());
    // Points into blocks, which therefore has to live until the key has been read.
    const PemBlock *block = nullptr;
    // Takes the first block whose label ends this way, which covers PRIVATE KEY, EC PRIVATE KEY
    // and ENCRYPTED PRIVATE KEY; other blocks, such as EC PARAMETERS, are passed over.
    for (const PemBlock &b : blocks.value)
        if (b.label.endsWith("PRIVATE KEY") && !block)
            block = &b;
    if (!blocks.ok || !block) {
        c.add(LintSeverity::Serious, kParGen, kKeyField, QStringLiteral("not a PEM private key"));
        return nullptr;
    }
    // PKCS#8 keys show encryption in the label, the older PEM form in a header line inside the
    // block.
    const bool encrypted =
        block->label == "ENCRYPTED PRIVATE KEY" || block->text.contains("Proc-Type: 4,ENCRYPTED");
    // Caught before the read, so that a missing password gets its own message and not the one for
    // a wrong password.
    if (encrypted && password.isEmpty()) {
        c.add(LintSeverity::Serious, kParGen, kKeyField,
              QStringLiteral("the private key is encrypted and no key password is set"));
        return nullptr;
    }
    QByteArray secret = password.toUtf8();
    const BioPtr bio = memoryBio(block->text);
    PKeyPtr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, passwordCallback, &secret));
    // passwordCallback reads this buffer during the call above, so it can be overwritten only once
    // that call has returned.
    secret.fill('\0');
    ERR_clear_error();
    if (!key) {
        c.add(LintSeverity::Serious, kParGen, kKeyField,
              encrypted ? QStringLiteral("the private key cannot be opened with its password")
                        : QStringLiteral("the private key cannot be read"));
        return nullptr;
    }
    checkKeyKind(c, kParGen, kKeyField, key.get(), QStringLiteral("the private key"));
    return key;
}

// Which field a certificate of the chain came from.
QString fieldOf(X509 *cert, const Field &root)
{
    // Compares by content, so a certificate that stands in both fields is attributed to the root
    // field.
    for (const X509Ptr &r : root.certs)
        if (X509_cmp(r.get(), cert) == 0)
            return kRootField;
    return kServerField;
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

QString weakSignature(X509 *cert)
{
    int digest = NID_undef;
    // Some signature schemes name no separate digest, and the lookup can fail altogether; the
    // message then leaves the digest out.
    if (!cert || !X509_get_signature_info(cert, &digest, nullptr, nullptr, nullptr) || digest == NID_undef)
        return QStringLiteral("signed with a digest too weak for TLS peers");
    return QStringLiteral("signed with %1, too weak for TLS peers")
        .arg(QString::fromLatin1(OBJ_nid2sn(digest)));
}

// The verdict of a TLS client that trusts only the root field: the server field's first
// certificate as the leaf, the rest as the chain it sends.
void checkChain(Checker &c, const Field &server, const Field &root)
{
    std::unique_ptr<X509_STORE, OpenSslFree> store(X509_STORE_new());
    // The store takes its own reference to each certificate, so root keeps its ownership.
    for (const X509Ptr &r : root.certs)
        X509_STORE_add_cert(store.get(), r.get());
    std::unique_ptr<STACK_OF(X509), OpenSslFree> chain(sk_X509_new_null());
    // Starts at 1 because certificate 0 is the leaf. The stack only borrows the pointers, and
    // OpenSslFree releases the stack without its certificates, so server must outlive it.
    for (size_t n = 1; n < server.certs.size(); ++n)
        sk_X509_push(chain.get(), server.certs[n].get());
    std::unique_ptr<X509_STORE_CTX, OpenSslFree> ctx(X509_STORE_CTX_new());
    // Taking the front needs a non-empty server field, which checkServer tests before calling.
    if (!X509_STORE_CTX_init(ctx.get(), store.get(), server.certs.front().get(), chain.get()))
        return;
    X509_STORE_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);
    X509_VERIFY_PARAM *param = X509_STORE_CTX_get0_param(ctx.get());
    // Sets the minimum strength for keys and signatures; the codes ending in TOO_SMALL and
    // TOO_WEAK below come from this.
    X509_VERIFY_PARAM_set_auth_level(param, kSecurityLevel);
    // Replaces the current time, so that the chain is judged at the same moment as checkDates
    // uses.
    X509_VERIFY_PARAM_set_time(param, time_t(c.at.toSecsSinceEpoch()));
    std::vector<VerifyError> errors;
    X509_STORE_CTX_set_app_data(ctx.get(), &errors);
    X509_STORE_CTX_set_verify_cb(ctx.get(), collectErrors);
    // The return value is not needed: the callback lets the run continue, and every fault it was
    // told of is in errors.
    X509_verify_cert(ctx.get());
    ERR_clear_error();
    for (const VerifyError &e : errors) {
        const QString where = e.cert ? fieldOf(e.cert, root) : kServerField;
        switch (e.code) {
        // These codes all mean that no valid path leads to the root field. A leaf without its
        // issuer can raise two of them, one for the missing issuer and one for the unverified
        // signature; Checker::add makes that a single finding.
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
        case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
        case X509_V_ERR_CERT_SIGNATURE_FAILURE:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
            c.add(LintSeverity::Serious, kParGen, kServerField,
                  QStringLiteral("not signed by the root certificate"));
            break;
        case X509_V_ERR_INVALID_CA:
            c.add(
                LintSeverity::Serious, kParGen, where,
                QStringLiteral("not a CA certificate (CA:FALSE), so it cannot sign the server certificate"));
            break;
        case X509_V_ERR_KEYUSAGE_NO_CERTSIGN:
            c.add(LintSeverity::Serious, kParGen, where,
                  QStringLiteral("its key usage does not allow signing certificates"));
            break;
        case X509_V_ERR_INVALID_PURPOSE:
            // A CA:FALSE certificate fails the purpose too; once is enough.
            if (std::any_of(errors.begin(), errors.end(), [&](const VerifyError &other) {
                    // Equal depth means the same certificate of the chain, so an INVALID_CA at
                    // depth 1 does not hide a purpose fault at depth 0.
                    return other.code == X509_V_ERR_INVALID_CA && other.depth == e.depth;
                }))
                break;
            // Depth 0 is the server's own certificate; greater depths are the certificates that
            // sign.
            c.add(LintSeverity::Serious, kParGen, where,
                  e.depth == 0
                      ? QStringLiteral("its key usage or extended key usage does not allow a TLS server")
                      : QStringLiteral("its extended key usage does not allow signing TLS server "
                                       "certificates"));
            break;
        case X509_V_ERR_CA_MD_TOO_WEAK:
            c.add(LintSeverity::Serious, kParGen, where, weakSignature(e.cert));
            break;
        // Reported with each certificate already, in the device's words.
        case X509_V_ERR_CERT_NOT_YET_VALID:
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_EE_KEY_TOO_SMALL:
        case X509_V_ERR_CA_KEY_TOO_SMALL:
            break;
        default:
            c.add(LintSeverity::Serious, kParGen, where,
                  QString::fromLatin1(X509_verify_cert_error_string(e.code)));
        }
    }
}

void checkServer(Checker &c, const CompiledTls &tls)
{
    Field server{kServerField, {}}, root{kRootField, {}};
    PKeyPtr key;
    // Holds references to the texts and field names, so tls must outlive the table, as it does
    // here.
    const struct
    {
        const QString &text;
        const QString &where;
        const char *missing;
    } fields[] = {{tls.server, kServerField, "no server certificate is set"},
                  {tls.root, kRootField, "no root certificate is set"},
                  {tls.key, kKeyField, "no private key is set"}};
    // A blank field matters only with TLS on; with TLS off it is skipped without a finding.
    for (const auto &f : fields)
        if (isBlankLow(f.text) && tls.tlsOn)
            c.add(LintSeverity::Serious, kParGen, f.where,
                  QStringLiteral("TLS is on but ") + QLatin1String(f.missing));
    if (!isBlankLow(tls.server))
        server = readField(c, kParGen, kServerField, tls.server);
    if (!isBlankLow(tls.root))
        root = readField(c, kParGen, kRootField, tls.root);
    if (!isBlankLow(tls.key))
        key = readKey(c, tls.key, tls.keyPassword);
    // The key must match the leaf, the front certificate, and not one of the chain. The test is
    // skipped when either side is absent or unreadable, since that has been reported already.
    if (key && !server.certs.empty() && X509_check_private_key(server.certs.front().get(), key.get()) != 1)
        c.add(LintSeverity::Serious, kParGen, kKeyField,
              QStringLiteral("the private key does not belong to the server certificate"));
    ERR_clear_error();
    // Without a root certificate the chain would fail in any case and only repeat the fault
    // already found.
    if (!server.certs.empty() && !root.certs.empty())
        checkChain(c, server, root);
}

void checkKnown(Checker &c, const QList<QPair<int, QString>> &rows)
{
    QList<QPair<int, QByteArray>> seen;
    for (const auto &[row, text] : rows) {
        const QString where = QStringLiteral("row %1").arg(row);
        if (isBlankLow(text)) {
            c.add(LintSeverity::Serious, kKnown, where, QStringLiteral("enabled, but without a certificate"));
            continue;
        }
        const Field field = readField(c, kKnown, where, text);
        if (field.certs.empty())
            continue;
        // The encoded certificate is compared, not the PEM text, so other line breaks or another
        // label do not hide a repeat. Only the first certificate of a row counts.
        const QByteArray der = certificateDer(field.certs.front().get());
        for (const auto &[earlier, earlierDer] : seen) {
            // The search runs from the earliest row and stops at the first match: with one
            // certificate in rows 2, 5 and 9, both 5 and 9 are reported as the same as row 2.
            if (earlierDer == der) {
                c.add(LintSeverity::Warning, kKnown, where,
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
    // Has to run before checkKnown: the loop below lowers every finding collected so far, while
    // those of the known certificates, added afterwards, keep their severity.
    checkServer(c, tls);
    // The device uses the server's texts only with TLS on: unused, nothing there is serious.
    if (!tls.tlsOn)
        for (LintFinding &f : c.findings)
            f.severity = LintSeverity::Warning;
    // Depends on its own switch, so these rows are checked even with TLS off.
    if (tls.knownOn)
        checkKnown(c, tls.known);
    return c.findings;
}
