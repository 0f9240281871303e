#include "lint/CertificateLint.h"

#include "base/TextRules.h"

#include <QSslCertificate>
#include <QSslError>
#include <QSslKey>
#include <QSslSocket>

namespace {

const QString kParGen = QStringLiteral("ParGen.xml");
const QString kKnown = QStringLiteral("TLS_Known_Cert.xml");
constexpr int kExpiryWarningDays = 30;

struct Checker
{
    QDateTime at;
    QList<LintFinding> findings;

    void add(LintSeverity s, const QString &file, const QString &where, const QString &text)
    {
        findings.append({s, file, where, text});
    }
};

QString when(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm 'UTC'"));
}

QSslCertificate firstCertificate(const QString &text)
{
    return QSslCertificate::fromData(text.toUtf8(), QSsl::Pem).value(0);
}

void checkStrength(Checker &c, const QString &file, const QString &where, const QSslKey &key,
                   const QString &what)
{
    if (key.algorithm() == QSsl::Rsa && key.length() < 2048)
        c.add(LintSeverity::Warning, file, where,
              QStringLiteral("%1 is RSA %2, weaker than RSA 2048").arg(what).arg(key.length()));
    else if (key.algorithm() == QSsl::Ec && key.length() < 256)
        c.add(LintSeverity::Warning, file, where,
              QStringLiteral("%1 is EC %2, weaker than EC 256").arg(what).arg(key.length()));
}

// Reads a certificate and reports what is wrong with it by itself; null when it is not one.
QSslCertificate checkCertificate(Checker &c, const QString &file, const QString &where,
                                 const QString &text)
{
    const QSslCertificate cert = firstCertificate(text);
    if (cert.isNull()) {
        c.add(LintSeverity::Serious, file, where, QStringLiteral("not a PEM certificate"));
        return cert;
    }
    if (cert.effectiveDate() > c.at)
        c.add(LintSeverity::Serious, file, where,
              QStringLiteral("not valid before %1").arg(when(cert.effectiveDate())));
    else if (cert.expiryDate() < c.at)
        c.add(LintSeverity::Serious, file, where, QStringLiteral("expired on %1").arg(when(cert.expiryDate())));
    else if (cert.expiryDate() < c.at.addDays(kExpiryWarningDays))
        c.add(LintSeverity::Warning, file, where,
              QStringLiteral("expires on %1, within %2 days").arg(when(cert.expiryDate())).arg(kExpiryWarningDays));
    checkStrength(c, file, where, cert.publicKey(), QStringLiteral("its public key"));
    return cert;
}

QSslKey openKey(const QString &text, const QString &password)
{
    for (QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        const QSslKey key(text.toUtf8(), algorithm, QSsl::Pem, QSsl::PrivateKey, password.toUtf8());
        if (!key.isNull())
            return key;
    }
    return QSslKey();
}

QSslKey checkKey(Checker &c, const QString &text, const QString &password)
{
    const QString where = QStringLiteral("TLS_Server_Key");
    const QSslKey key = openKey(text, password);
    if (key.isNull()) {
        const bool pemKey = text.contains(QLatin1String("-----BEGIN "))
                            && text.contains(QLatin1String("PRIVATE KEY-----"));
        const bool encrypted = text.contains(QLatin1String("ENCRYPTED"));
        c.add(LintSeverity::Serious, kParGen, where,
              !pemKey       ? QStringLiteral("not a PEM private key")
              : !encrypted  ? QStringLiteral("the private key cannot be read")
              : password.isEmpty() ? QStringLiteral("the private key is encrypted and no key password is set")
                                   : QStringLiteral("the private key cannot be opened with its password"));
        return key;
    }
    checkStrength(c, kParGen, where, key, QStringLiteral("the private key"));
    return key;
}

// One DER element at pos: its tag and where its content lies.
bool derElement(const QByteArray &der, qsizetype pos, int &tag, qsizetype &start, qsizetype &length)
{
    if (pos + 2 > der.size())
        return false;
    tag = quint8(der[pos]);
    qsizetype n = quint8(der[pos + 1]);
    start = pos + 2;
    if (n & 0x80) {
        const int bytes = int(n & 0x7F);
        if (bytes < 1 || bytes > 4 || start + bytes > der.size())
            return false;
        n = 0;
        for (int i = 0; i < bytes; ++i)
            n = (n << 8) | quint8(der[start + i]);
        start += bytes;
    }
    length = n;
    return start + length <= der.size();
}

// The bytes that only this public key has: an RSA key's modulus and exponent, an
// EC key's point. A private key's DER holds the same bytes when the two belong together.
QByteArray publicKeyMaterial(const QSslKey &publicKey)
{
    const QByteArray der = publicKey.toDer();
    int tag = 0;
    qsizetype start = 0, length = 0, algStart = 0, algLength = 0;
    if (!derElement(der, 0, tag, start, length) || tag != 0x30)
        return {};
    if (!derElement(der, start, tag, algStart, algLength) || tag != 0x30)
        return {};
    qsizetype bitsStart = 0, bitsLength = 0;
    if (!derElement(der, algStart + algLength, tag, bitsStart, bitsLength) || tag != 0x03 || bitsLength < 2)
        return {};
    const QByteArray bits = der.mid(bitsStart + 1, bitsLength - 1);
    if (publicKey.algorithm() != QSsl::Rsa)
        return bits;
    qsizetype seqStart = 0, seqLength = 0;
    if (!derElement(bits, 0, tag, seqStart, seqLength) || tag != 0x30)
        return {};
    return bits.mid(seqStart, seqLength);
}

bool keyMatches(const QSslKey &privateKey, const QSslCertificate &cert)
{
    const QByteArray material = publicKeyMaterial(cert.publicKey());
    return !material.isEmpty() && privateKey.toDer().contains(material);
}

// Only failures found at the server certificate itself say that the root did not sign it.
bool signedBy(const QSslCertificate &server, const QSslCertificate &root)
{
    static const QList<QSslError::SslError> notSigned = {
        QSslError::UnableToGetIssuerCertificate, QSslError::UnableToGetLocalIssuerCertificate,
        QSslError::UnableToVerifyFirstCertificate, QSslError::CertificateSignatureFailed,
        QSslError::UnableToDecryptCertificateSignature};
    for (const QSslError &e : QSslCertificate::verify({server, root}))
        if (e.certificate() == server && notSigned.contains(e.error()))
            return false;
    return true;
}

void checkServer(Checker &c, const ParGenData &p)
{
    QSslCertificate server, root;
    QSslKey key;
    if (!isBlankLow(p.TLS_Server_Server_Certificate))
        server = checkCertificate(c, kParGen, QStringLiteral("TLS_Server_Server_Certificate"),
                                  p.TLS_Server_Server_Certificate);
    if (!isBlankLow(p.TLS_Server_Root_Certificate))
        root = checkCertificate(c, kParGen, QStringLiteral("TLS_Server_Root_Certificate"),
                                p.TLS_Server_Root_Certificate);
    if (!isBlankLow(p.TLS_Server_Key))
        key = checkKey(c, p.TLS_Server_Key, p.TLS_Server_Key_Password);
    if (!key.isNull() && !server.isNull() && !keyMatches(key, server))
        c.add(LintSeverity::Serious, kParGen, QStringLiteral("TLS_Server_Key"),
              QStringLiteral("the private key does not belong to the server certificate"));
    if (!server.isNull() && !root.isNull() && !signedBy(server, root))
        c.add(LintSeverity::Serious, kParGen, QStringLiteral("TLS_Server_Server_Certificate"),
              QStringLiteral("not signed by the root certificate"));
}

void checkKnown(Checker &c, const QList<TKnown_Cert_Row> &rows)
{
    QList<QPair<int, QSslCertificate>> seen;
    for (int n = 0; n < rows.size(); ++n) {
        if (isBlankLow(rows[n].Certificate))
            break; // the list ends here, as its editor stores it
        if (!rows[n].Enable)
            continue;
        const QString where = QStringLiteral("row %1").arg(n + 1);
        const QSslCertificate cert = checkCertificate(c, kKnown, where, rows[n].Certificate);
        if (cert.isNull())
            continue;
        for (const auto &[row, earlier] : seen) {
            if (earlier == cert) {
                c.add(LintSeverity::Warning, kKnown, where, QStringLiteral("the same certificate as row %1").arg(row));
                break;
            }
        }
        seen.append({n + 1, cert});
    }
}

} // namespace

bool certificateChecksAvailable()
{
    return QSslSocket::isClassImplemented(QSsl::ImplementedClass::Certificate)
           && QSslSocket::isClassImplemented(QSsl::ImplementedClass::Key);
}

QList<LintFinding> lintCertificates(const ParGenData &parGen, const QList<TKnown_Cert_Row> &known,
                                    const QDateTime &at)
{
    if (!certificateChecksAvailable())
        return {{LintSeverity::Warning, kParGen, QStringLiteral("TLS"),
                 QStringLiteral("certificates and keys not checked: Qt Network has no TLS back end")}};
    Checker c{at, {}};
    checkServer(c, parGen);
    checkKnown(c, known);
    return c.findings;
}
