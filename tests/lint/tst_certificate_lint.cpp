#include "CertificateFixture.h"

#include "lint/CertificateLint.h"

#include <QSslCertificate>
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

// "@name" is a file of the fixture, anything else the text itself.
QString resolve(const TestCertificates &certs, const QString &source)
{
    return source.startsWith(u'@') ? certs.text(source.mid(1)) : source;
}

QString when(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm 'UTC'"));
}

const QString kServer = QStringLiteral("ParGen.xml: TLS_Server_Server_Certificate: ");
const QString kRoot = QStringLiteral("ParGen.xml: TLS_Server_Root_Certificate: ");
const QString kKey = QStringLiteral("ParGen.xml: TLS_Server_Key: ");

} // namespace

void TestCertificateLint::initTestCase()
{
    MAKE_TEST_CERTIFICATES(m_certs);
}

void TestCertificateLint::findings_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("known"); // "-" in front: a disabled row
    QTest::addColumn<At>("at");
    QTest::addColumn<QStringList>("expected"); // {start}, {expiry}: the server's dates

    const QString server = "@server.pem", root = "@root.pem", encKey = "@server-enc.key";
    QTest::newRow("a matching set") << server << root << encKey << "secret"
                                    << QStringList{"@other-root.pem"} << At::Now << QStringList();
    QTest::newRow("unencrypted key, password unused")
        << server << root << "@server.key" << "secret" << QStringList() << At::Now << QStringList();
    QTest::newRow("nothing set") << "" << " " << "" << "" << QStringList() << At::Now << QStringList();
    QTest::newRow("texts that are not PEM")
        << "hello" << "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n" << "a key"
        << "" << QStringList() << At::Now
        << QStringList{kServer + "not a PEM certificate", kRoot + "not a PEM certificate",
                       kKey + "not a PEM private key"};
    QTest::newRow("not yet valid")
        << server << "" << "" << "" << QStringList() << At::BeforeServer
        << QStringList{kServer + "not valid before {start}"};
    QTest::newRow("expiring within 30 days")
        << server << root << "" << "" << QStringList() << At::NearServerExpiry
        << QStringList{kServer + "expires on {expiry}, within 30 days"};
    QTest::newRow("expired") << server << root << "" << "" << QStringList() << At::AfterServer
                             << QStringList{kServer + "expired on {expiry}"};
    QTest::newRow("wrong key password")
        << server << root << encKey << "Secret" << QStringList() << At::Now
        << QStringList{kKey + "the private key cannot be opened with its password"};
    QTest::newRow("no key password")
        << server << root << encKey << "" << QStringList() << At::Now
        << QStringList{kKey + "the private key is encrypted and no key password is set"};
    QTest::newRow("key of another certificate")
        << server << root << "@root.key" << "" << QStringList() << At::Now
        << QStringList{kKey + "the private key does not belong to the server certificate"};
    QTest::newRow("EC key with an RSA certificate")
        << server << root << "@ec.key" << "" << QStringList() << At::Now
        << QStringList{kKey + "the private key does not belong to the server certificate"};
    QTest::newRow("root that did not sign")
        << server << "@other-root.pem" << encKey << "secret" << QStringList() << At::Now
        << QStringList{kServer + "not signed by the root certificate"};
    QTest::newRow("EC pair, self-signed") << "@ec.pem" << "@ec.pem" << "@ec.key" << "" << QStringList()
                                          << At::Now << QStringList();
    QTest::newRow("RSA 1024")
        << "@weak.pem" << "@weak.pem" << "@weak.key" << "" << QStringList() << At::Now
        << QStringList{kServer + "its public key is RSA 1024, weaker than RSA 2048",
                       kRoot + "its public key is RSA 1024, weaker than RSA 2048",
                       kKey + "the private key is RSA 1024, weaker than RSA 2048"};
    QTest::newRow("EC 224")
        << "@ec-weak.pem" << "" << "@ec-weak.key" << "" << QStringList() << At::Now
        << QStringList{kServer + "its public key is EC 224, weaker than EC 256",
                       kKey + "the private key is EC 224, weaker than EC 256"};
    QTest::newRow("known list")
        << "" << "" << "" << ""
        << QStringList{"@root.pem", "garbage", "@root.pem\r\n", "-@root.pem", "-junk", "@weak.pem", "",
                       "after the end"}
        << At::Now
        << QStringList{"TLS_Known_Cert.xml: row 2: not a PEM certificate",
                       "TLS_Known_Cert.xml: row 3: the same certificate as row 1",
                       "TLS_Known_Cert.xml: row 6: its public key is RSA 1024, weaker than RSA 2048"};
}

void TestCertificateLint::findings()
{
    QFETCH(QString, server);
    QFETCH(QString, root);
    QFETCH(QString, key);
    QFETCH(QString, password);
    QFETCH(QStringList, known);
    QFETCH(At, at);
    QFETCH(QStringList, expected);

    ParGenData p = defaultParGen();
    p.TLS_Server_Server_Certificate = resolve(m_certs, server);
    p.TLS_Server_Root_Certificate = resolve(m_certs, root);
    p.TLS_Server_Key = resolve(m_certs, key);
    p.TLS_Server_Key_Password = password;
    QList<TKnown_Cert_Row> rows(kKnownCertRows);
    for (int n = 0; n < known.size(); ++n) {
        const bool off = known[n].startsWith(u'-');
        QString text = resolve(m_certs, off ? known[n].mid(1) : known[n]);
        if (known[n].endsWith(QLatin1String("\r\n"))) // the same certificate with other line ends
            text = resolve(m_certs, known[n].chopped(2)).replace(u'\n', QStringLiteral("\r\n"));
        rows[n] = {!off, text, QString()};
    }
    const QSslCertificate cert = QSslCertificate::fromData(m_certs.text("server.pem").toUtf8()).value(0);
    QVERIFY(!cert.isNull());
    const QDateTime moment = at == At::BeforeServer       ? cert.effectiveDate().addDays(-1)
                             : at == At::NearServerExpiry ? cert.expiryDate().addDays(-10)
                             : at == At::AfterServer      ? cert.expiryDate().addSecs(60)
                                                          : QDateTime::currentDateTimeUtc();
    QStringList lines;
    for (const LintFinding &f : lintCertificates(p, rows, moment))
        lines.append(findingLine(f));
    for (QString &e : expected)
        e.replace("{start}", when(cert.effectiveDate())).replace("{expiry}", when(cert.expiryDate()));
    QCOMPARE(lines, expected);
}

QTEST_GUILESS_MAIN(TestCertificateLint)
#include "tst_certificate_lint.moc"
