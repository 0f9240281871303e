#include "CertificateFixture.h"

#include "core/ConfigFile.h"
#include "crypto/OpenSsl.h"
#include "core/ParGen.h"
#include "base/Xml.h"
#include "lint/CertificateLint.h"

#include <QtTest>

class TestCertificateLint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findings_data();
    void findings();

private:
    TestCertificates m_certs;
};

namespace {

enum class At { Now, BeforeServer, NearServerExpiry, AfterServer };

// Fixture texts (TestCertificates::resolve); "+" joins several.
QString resolve(const TestCertificates &certs, const QString &names)
{
    QString all;
    for (const QString &part : names.split(u'+'))
        all += certs.resolve(part);
    return all;
}

QString when(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm 'UTC'"));
}

// Rows "ENABLE|CERTIFICATE" exactly as a hand-edited file may hold them.
FileResult writeKnownList(const QString &path, const TestCertificates &certs, const QStringList &rows)
{
    XmlDocument doc;
    XmlElement list = doc.createRoot(QStringLiteral("TLS_Server_Known_Cert"));
    for (const QString &row : rows) {
        XmlElement e = list.addChild(QStringLiteral("row"));
        e.setAttribute(QStringLiteral("Enable"), row.section(u'|', 0, 0));
        e.setAttribute(QStringLiteral("Certificate"), resolve(certs, row.section(u'|', 1)));
        e.setAttribute(QStringLiteral("Mnemonic"), QString());
    }
    return saveConfigFile(doc, path);
}

// openssl's own verdict on the chain: the server field's first certificate as the leaf, the
// rest as untrusted chain, the root field as the only trust anchors.
bool opensslVerifies(const QString &dir, const QString &server, const QString &root, const QDateTime &at)
{
    const qsizetype second = server.indexOf(QStringLiteral("-----BEGIN"), 1);
    const auto write = [&](const QString &name, const QString &text) {
        QFile f(dir + u'/' + name);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
    };
    QStringList args = {"verify",
                        "-no-CApath",
                        "-no-CAstore",
                        "-CAfile",
                        "roots.pem",
                        "-purpose",
                        "sslserver",
                        "-auth_level",
                        "2",
                        "-attime",
                        QString::number(at.toSecsSinceEpoch())};
    if (!write("roots.pem", root) || !write("leaf.pem", server.left(second)))
        return false;
    if (second > 0) {
        if (!write("chain.pem", server.mid(second)))
            return false;
        args << "-untrusted"
             << "chain.pem";
    }
    return runOpenssl(dir, args << "leaf.pem");
}

} // namespace

void TestCertificateLint::initTestCase()
{
    MAKE_TEST_CERTIFICATES(m_certs);
}

void TestCertificateLint::findings_data()
{
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("knownOn");
    QTest::addColumn<QStringList>("known"); // "ENABLE|CERTIFICATE"
    QTest::addColumn<At>("at");
    QTest::addColumn<bool>("judge"); // whether openssl verify's verdict is lint's
    // "S " serious, "W " warning; {start}, {expiry}: the server's dates, {rootStart} the root's.
    QTest::addColumn<QStringList>("expected");

    const QString server = "@server.pem", root = "@root.pem", key = "@server.key", encKey = "@server-enc.key",
                  tradEncKey = "@server-trad-enc.key";
    const QString S = "S ParGen.xml: TLS_Server_Server_Certificate: ";
    const QString R = "S ParGen.xml: TLS_Server_Root_Certificate: ", K = "S ParGen.xml: TLS_Server_Key: ";
    const QString WS = "W ParGen.xml: TLS_Server_Server_Certificate: ",
                  WR = "W ParGen.xml: TLS_Server_Root_Certificate: ", WK = "W ParGen.xml: TLS_Server_Key: ";
    const QStringList none;
    auto row = [&](const char *name, bool tls, const QString &s, const QString &r, const QString &k,
                   const QString &password, bool judge, const QStringList &expected, At at = At::Now) {
        QTest::newRow(name) << tls << s << r << k << password << false << none << at << judge << expected;
    };

    row("a matching set", true, server, root, encKey, "secret", true, {});
    row("unencrypted key, password unused", true, server, root, key, "secret", true, {});
    row("TLS off, nothing set", false, "", " ", "", "", false, {});
    row("TLS on, nothing set", true, "", " ", "", "", false,
        {S + "TLS is on but no server certificate is set", R + "TLS is on but no root certificate is set",
         K + "TLS is on but no private key is set"});
    const QString notPem = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
    row("texts that are not PEM", true, "hello", notPem, "a key", "", false,
        {S + "not a PEM certificate", R + "not a PEM certificate", K + "not a PEM private key"});
    row("TLS off: unused texts are not serious", false, "hello", notPem, "a key", "", false,
        {WS + "not a PEM certificate", WR + "not a PEM certificate", WK + "not a PEM private key"});
    row("mistyped END line", true, resolve(m_certs, server).replace("END CERTIFICATE", "END CERTIFICAT"),
        root, key, "", false,
        {S + "not a PEM certificate: block 1 begins as CERTIFICATE but ends as CERTIFICAT"});
    row("a key in the certificate field", true, key, root, key, "", false,
        {S + "a PRIVATE KEY, not a certificate"});
    row("public key that cannot be decoded", true, "@broken-key.pem", root, key, "", true,
        {S + "its public key cannot be decoded"});
    row("not yet valid", true, server, root, key, "", true,
        {S + "not valid before {start}", R + "not valid before {rootStart}"}, At::BeforeServer);
    // openssl verify accepts what expires within the month; lint warns ahead.
    row("expiring within 30 days", true, server, root, key, "", false,
        {"W ParGen.xml: TLS_Server_Server_Certificate: expires on {expiry}, within 30 days"},
        At::NearServerExpiry);
    row("expired", true, server, root, key, "", true, {S + "expired on {expiry}"}, At::AfterServer);
    for (const QString &k : {encKey, tradEncKey}) {
        const QByteArray form = k == encKey ? "PKCS#8" : "traditional";
        row(("wrong key password, " + form).constData(), true, server, root, k, "Secret", true,
            {K + "the private key cannot be opened with its password"});
        row(("no key password, " + form).constData(), true, server, root, k, "", true,
            {K + "the private key is encrypted and no key password is set"});
    }
    row("traditional encrypted key with its password", true, server, root, tradEncKey, "secret", true, {});
    row("key of another certificate", true, server, root, "@root.key", "", true,
        {K + "the private key does not belong to the server certificate"});
    row("EC key with an RSA certificate", true, server, root, "@ec.key", "", true,
        {K + "the private key does not belong to the server certificate"});
    row("root that did not sign", true, server, "@other-root.pem", key, "", true,
        {S + "not signed by the root certificate"});
    row("self-signed server, another root", true, "@ec.pem", root, "@ec.key", "", true,
        {S + "not signed by the root certificate"});
    row("EC pair, self-signed", true, "@ec.pem", "@ec.pem", "@ec.key", "", true, {});
    row("EC key stored without its public point", true, "@ec.pem", "@ec.pem", "@ec-nopub.key", "", true, {});
    row("RSA 1024", true, "@weak.pem", "@weak.pem", "@weak.key", "", true,
        {WS + "its public key is RSA 1024, weaker than RSA 2048",
         WR + "its public key is RSA 1024, weaker than RSA 2048",
         WK + "the private key is RSA 1024, weaker than RSA 2048"});
    row("EC 224", false, "@ec-weak.pem", "", "@ec-weak.key", "", false,
        {WS + "its public key is EC 224, weaker than EC 256",
         WK + "the private key is EC 224, weaker than EC 256"});
    row("root that is not a CA", true, "@by-notca.pem", "@notca.pem", key, "", true,
        {R + "not a CA certificate (CA:FALSE), so it cannot sign the server certificate"});
    row("extended key usage for clients only", true, "@eku-client.pem", root, key, "", true,
        {S + "its key usage or extended key usage does not allow a TLS server"});
    row("key usage for certificate signing only", true, "@ku-certsign.pem", root, key, "", true,
        {S + "its key usage or extended key usage does not allow a TLS server"});
    row("SHA-1 signature", true, "@sha1.pem", root, key, "", true,
        {S + "signed with SHA1, too weak for TLS peers"});
    // openssl verify does not judge curves; the handshake fails on them.
    row("curve secp256k1", true, "@k1.pem", "@k1.pem", "@k1.key", "", false,
        {S + "its public key uses the curve secp256k1, which TLS 1.2 and 1.3 peers do not offer",
         R + "its public key uses the curve secp256k1, which TLS 1.2 and 1.3 peers do not offer",
         K + "the private key uses the curve secp256k1, which TLS 1.2 and 1.3 peers do not offer"});
    row("server and intermediate in the server field", true, "@leaf.pem+@inter.pem", root, key, "", true, {});
    row("intermediate in the root field", true, "@leaf.pem", "@root.pem+@inter.pem", key, "", true, {});
    row("several roots", true, server, "@other-root.pem+@root.pem", key, "", true, {});
    row("leaf without its intermediate", true, "@leaf.pem", root, key, "", true,
        {S + "not signed by the root certificate"});
    row("RSA-PSS pair", true, "@pss.pem", "@pss.pem", "@pss.key", "", false,
        {WS + "its public key is RSA-PSS, a type the device may not support",
         WR + "its public key is RSA-PSS, a type the device may not support",
         WK + "the private key is RSA-PSS, a type the device may not support"});
    row("Ed25519 pair", true, "@ed25519.pem", "@ed25519.pem", "@ed25519.key", "", false,
        {WS + "its public key is ED25519, a type the device may not support",
         WR + "its public key is ED25519, a type the device may not support",
         WK + "the private key is ED25519, a type the device may not support"});
    row("labels X509 and TRUSTED CERTIFICATE", true, "@server.pem~x509", "@root-trusted.pem", key, "", false,
        {WS + "labelled X509 CERTIFICATE, which the device may not accept: label it CERTIFICATE",
         WR + "labelled TRUSTED CERTIFICATE, which the device may not accept: label it CERTIFICATE"});

    // The known list as the compiler reads it: only an exact Y, rows after a blank one too.
    const QStringList known = {"Y|@root.pem", "Y|garbage", "Y|@root.pem~crlf",  "N|@root.pem",      "y|junk",
                               "Y|@weak.pem", "Y|",        "Y|@broken-key.pem", "Y|@other-root.pem"};
    const QString T = "TLS_Known_Cert.xml: row ";
    QTest::newRow("known list") << true << server << root << key << "" << true << known << At::Now << false
                                << QStringList{"S " + T + "2: not a PEM certificate",
                                               "W " + T + "3: the same certificate as row 1",
                                               "W " + T
                                                   + "6: its public key is RSA 1024, weaker than RSA 2048",
                                               "S " + T + "7: enabled, but without a certificate",
                                               "S " + T + "8: its public key cannot be decoded"};
    QTest::newRow("known list off") << true << server << root << key << "" << false << known << At::Now
                                    << false << QStringList();
    QTest::newRow("known list with TLS off") << false << ""
                                             << ""
                                             << ""
                                             << "" << true << known << At::Now << false << QStringList();
}

void TestCertificateLint::findings()
{
    QFETCH(bool, tls);
    QFETCH(QString, server);
    QFETCH(QString, root);
    QFETCH(QString, key);
    QFETCH(QString, password);
    QFETCH(bool, knownOn);
    QFETCH(QStringList, known);
    QFETCH(At, at);
    QFETCH(bool, judge);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    ParGenData p = defaultParGen();
    p.TLS_Server_Enable = tls;
    p.TLS_Server_Enable_Known_Cert = knownOn;
    p.TLS_Server_Server_Certificate = resolve(m_certs, server);
    p.TLS_Server_Root_Certificate = resolve(m_certs, root);
    p.TLS_Server_Key = resolve(m_certs, key);
    p.TLS_Server_Key_Password = password;
    const QString parGen = dir.filePath("ParGen.xml"), list = dir.filePath("TLS_Known_Cert.xml");
    QVERIFY(Save_ParGen(parGen, p).ok);
    QVERIFY(writeKnownList(list, m_certs, known).ok);
    CompiledTls compiled;
    QVERIFY(readCompiledTls(parGen, list, compiled).ok);

    const X509Ptr cert = decodeCertificate(m_certs.text("server.pem").toUtf8());
    const X509Ptr rootCert = decodeCertificate(m_certs.text("root.pem").toUtf8());
    QVERIFY(cert && rootCert);
    const QDateTime start = certificateStart(cert.get()), expiry = certificateExpiry(cert.get());
    const QDateTime moment = at == At::BeforeServer       ? start.addDays(-1)
                             : at == At::NearServerExpiry ? expiry.addDays(-10)
                             : at == At::AfterServer      ? expiry.addSecs(60)
                                                          : QDateTime::currentDateTimeUtc();
    QStringList lines;
    bool chainFound = false;
    const Result<QList<LintFinding>> findings = lintCertificates(compiled, moment);
    QVERIFY2(findings.ok, qPrintable(findings.error));
    for (const LintFinding &f : findings.value) {
        lines.append((f.severity == LintSeverity::Serious ? "S " : "W ") + findingLine(f));
        chainFound |=
            f.where == u"TLS_Server_Server_Certificate" || f.where == u"TLS_Server_Root_Certificate";
    }
    for (QString &e : expected)
        e.replace("{start}", when(start))
            .replace("{expiry}", when(expiry))
            .replace("{rootStart}", when(certificateStart(rootCert.get())));
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
    if (judge)
        QCOMPARE(!chainFound, opensslVerifies(dir.path(), p.TLS_Server_Server_Certificate,
                                              p.TLS_Server_Root_Certificate, moment));
}

QTEST_GUILESS_MAIN(TestCertificateLint)
#include "tst_certificate_lint.moc"
