#include "CertificateFixture.h"
#include "CliFixture.h"

#include "core/ParGen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Renewal from the command tool, each result judged by the openssl command.
class TestCliCertificates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void request_data();
    void request();
    void newKey_data();
    void newKey();
    void setServerCert_data();
    void setServerCert();
    void inventoryMatchesShowAndLint();

private:
    TestCertificates m_certs;
};

namespace {

const QString kName = QStringLiteral("Line7");

QString parGenPath(const TempWorkspace &tmp)
{
    return tmp.path() + "/PROJECTS/" + kName + "/ParGen.xml";
}

bool tlsConfiguration(const TempWorkspace &tmp, const TestCertificates &certs, const QString &name,
                      const QString &server, const QString &key, const QString &password)
{
    const QString dir = tmp.makeConfiguration(name);
    ParGenData p = defaultParGen();
    p.TLS_Server_Enable = true;
    p.TLS_Server_Server_Certificate = server.isEmpty() ? QString() : certs.text(server);
    p.TLS_Server_Root_Certificate = certs.text("root.pem");
    p.TLS_Server_Key = certs.text(key);
    p.TLS_Server_Key_Password = password;
    return Save_ParGen(dir + "/ParGen.xml", p).ok;
}

// openssl with input as input.pem: whether it accepts, and what it prints.
bool opensslAccepts(const QString &dir, const QStringList &args, const QByteArray &input,
                    QByteArray *out = nullptr)
{
    QFile f(dir + "/input.pem");
    if (!f.open(QIODevice::WriteOnly) || f.write(input) < 0)
        return false;
    f.close();
    QString why;
    const bool ok = runOpenssl(dir, args, out, &why);
    if (!ok)
        qWarning("%s", qPrintable(why));
    return ok;
}

QByteArray openssl(const QString &dir, const QStringList &args, const QByteArray &input)
{
    QByteArray out;
    opensslAccepts(dir, args, input, &out);
    return out;
}

// The public half of a key or request, as openssl writes it.
QByteArray publicHalf(const QString &dir, const QByteArray &pem, const QString &password = {})
{
    if (pem.contains("REQUEST"))
        return openssl(dir, {"req", "-in", "input.pem", "-pubkey", "-noout"}, pem);
    return openssl(dir, {"pkey", "-in", "input.pem", "-pubout", "-passin", "pass:" + password}, pem);
}

ParGenData loaded(const QString &path)
{
    ParGenData p;
    if (!Load_ParGen(path, p).ok)
        qWarning("cannot read %s", qPrintable(path));
    return p;
}

QByteArray storedKey(const TempWorkspace &tmp)
{
    return loaded(parGenPath(tmp)).TLS_Server_Key.toUtf8();
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

void TestCliCertificates::initTestCase()
{
    MAKE_TEST_CERTIFICATES(m_certs);
    // server.key under root.pem with subject alternative names to carry over.
    const QString dir = m_certs.path(QString());
    QFile ext(m_certs.path("san.ext"));
    QVERIFY(ext.open(QIODevice::WriteOnly));
    ext.write("subjectAltName=DNS:gw.example,IP:127.0.0.9\n");
    ext.close();
    QVERIFY(runOpenssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "root.pem", "-CAkey", "root.key",
                             "-CAcreateserial", "-days", "365", "-extfile", "san.ext", "-out", "san.pem"}));
    // The same key, signed by a root the configuration does not hold.
    QVERIFY(runOpenssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "other-root.pem", "-CAkey",
                             "other-root.key", "-CAcreateserial", "-days", "365", "-out", "by-other.pem"}));
}

void TestCliCertificates::request_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("subject"); // as openssl req -subject prints it
    QTest::addColumn<QByteArray>("san"); // "" for none

    QTest::newRow("from the server certificate")
        << "san.pem"
        << "server.key"
        << "" << QStringList{} << QByteArray("subject=CN = Test Server")
        << QByteArray("DNS:gw.example, IP Address:127.0.0.9");
    QTest::newRow("encrypted key, subject given")
        << "san.pem"
        << "server-enc.key"
        << "secret" << QStringList{"--subject", "/CN=gw2/O=Plant"}
        << QByteArray("subject=CN = gw2, O = Plant") << QByteArray("DNS:gw.example, IP Address:127.0.0.9");
    QTest::newRow("names given, comma form")
        << "server.pem"
        << "server.key"
        << "" << QStringList{"--subject", "CN=gw3,O=Plant", "--san", "gw3.example,IP:127.0.0.3"}
        << QByteArray("subject=CN = gw3, O = Plant") << QByteArray("DNS:gw3.example, IP Address:127.0.0.3");
    QTest::newRow("EC key, no names")
        << "ec.pem"
        << "ec.key"
        << "" << QStringList{"--san", ""} << QByteArray("subject=CN = EC Server") << QByteArray();
}

void TestCliCertificates::request()
{
    QFETCH(QString, server);
    QFETCH(QString, key);
    QFETCH(QString, password);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, subject);
    QFETCH(QByteArray, san);

    TempWorkspace tmp;
    QVERIFY(tlsConfiguration(tmp, m_certs, kName, server, key, password));
    const QByteArray before = fileBytes(parGenPath(tmp));
    const QString out = tmp.path() + "/gw.csr";
    const CliResult r = runIn(tmp, QStringList{"csr", kName, "--out", out} + options);
    QCOMPARE(r.exitCode, 0);
    QVERIFY(!r.out.contains(password.toUtf8()) || password.isEmpty());
    const QByteArray csr = fileBytes(out);
    const QString dir = tmp.path();
    QVERIFY(opensslAccepts(dir, {"req", "-in", "input.pem", "-verify", "-noout"}, csr));
    QCOMPARE(openssl(dir, {"req", "-in", "input.pem", "-noout", "-subject"}, csr).trimmed(), subject);
    const QByteArray text = openssl(dir, {"req", "-in", "input.pem", "-noout", "-text"}, csr);
    QCOMPARE(text.contains("Subject Alternative Name"), !san.isEmpty());
    QVERIFY2(san.isEmpty() || text.contains(san), text);
    QCOMPARE(publicHalf(dir, csr), publicHalf(dir, m_certs.bytes(key), password));
    QCOMPARE(fileBytes(parGenPath(tmp)), before);
}

void TestCliCertificates::newKey_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("password"); // the one the stored key opens with

    QTest::newRow("rsa3072, password on standard input")
        << "rsa3072" << QByteArray("n3w pass\n") << QStringList{} << QByteArray("n3w pass");
    QTest::newRow("p256, CRLF line") << "p256" << QByteArray("crlf\r\nsecond line") << QStringList{}
                                     << QByteArray("crlf");
    QTest::newRow("p384, from the environment")
        << "p384" << QByteArray("ignored\n") << QStringList{"CONFIGURATOR_KEY_PASSWORD=env-pass"}
        << QByteArray("env-pass");
}

void TestCliCertificates::newKey()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, password);

    TempWorkspace tmp;
    QVERIFY(tlsConfiguration(tmp, m_certs, kName, "san.pem", "server.key", ""));
    const QString csrFile = tmp.path() + "/new.csr";
    const CliResult r = runExecutableWith(
        QStringLiteral(CONFIGURATOR_CLI_EXE),
        {"--workspace", tmp.path(), "new-key", kName, "--type", type, "--csr", csrFile}, input, environment);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(!r.out.contains(password) && !r.err.contains(password), r.out + r.err);
    const QByteArray key = storedKey(tmp);
    QVERIFY(key.startsWith("-----BEGIN ENCRYPTED PRIVATE KEY-----"));
    QCOMPARE(loaded(parGenPath(tmp)).TLS_Server_Key_Password.toUtf8(), password);
    const QString dir = tmp.path();
    QVERIFY(opensslAccepts(
        dir, {"pkey", "-in", "input.pem", "-check", "-noout", "-passin", "pass:" + password}, key));
    QCOMPARE(publicHalf(dir, fileBytes(csrFile)), publicHalf(dir, key, password));
    QVERIFY(opensslAccepts(dir, {"req", "-in", "input.pem", "-verify", "-noout"}, fileBytes(csrFile)));
    // Until the new certificate is set, lint says the old one does not belong to the key.
    QVERIFY(runIn(tmp, {"lint", kName}).out.contains("L0419"));
}

void TestCliCertificates::setServerCert_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("refusal"); // a code the refusal names

    QTest::newRow("signed by the root for the key") << "san.pem" << 0 << QByteArray();
    QTest::newRow("with its chain") << "san.pem+root.pem" << 0 << QByteArray();
    QTest::newRow("a certificate of another key") << "ec.pem" << 1 << QByteArray("L0419");
    QTest::newRow("not signed by the root") << "by-other.pem" << 1 << QByteArray("L0420");
    QTest::newRow("a key, no certificate") << "server.key" << 1 << QByteArray("L0403");
}

void TestCliCertificates::setServerCert()
{
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, refusal);

    TempWorkspace tmp;
    QVERIFY(tlsConfiguration(tmp, m_certs, kName, "server.pem", "server-enc.key", "secret"));
    const QByteArray before = fileBytes(parGenPath(tmp));
    QByteArray pem;
    for (const QString &part : file.split(u'+'))
        pem += m_certs.bytes(part);
    const QString path = tmp.path() + "/new.pem";
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(pem) == pem.size());
    f.close();
    const CliResult r = runIn(tmp, {"set-server-cert", kName, path});
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(refusal), r.err);
    QVERIFY(!r.err.contains("secret") && !r.out.contains("secret"));
    if (exitCode == 0) {
        QCOMPARE(loaded(parGenPath(tmp)).TLS_Server_Server_Certificate.toUtf8(), pem);
        QCOMPARE(runIn(tmp, {"lint", kName}).exitCode, 0);
    } else {
        QCOMPARE(fileBytes(parGenPath(tmp)), before);
    }
}

// Each row says what show and lint say of its configuration; one that cannot be read is a row too.
void TestCliCertificates::inventoryMatchesShowAndLint()
{
    TempWorkspace tmp;
    QVERIFY(tlsConfiguration(tmp, m_certs, "A-tls", "san.pem", "server.key", ""));
    QVERIFY(tlsConfiguration(tmp, m_certs, "B-short", "san.pem", "server.key", ""));
    ParGenData p = loaded(tmp.path() + "/PROJECTS/B-short/ParGen.xml");
    p.IEC61850_Server_IP4 = "77";
    p.IEC61850_Server_Port = "1102";
    p.TLS_Server_Root_Certificate = m_certs.text("root-short.pem");
    QVERIFY(Save_ParGen(tmp.path() + "/PROJECTS/B-short/ParGen.xml", p).ok);
    tmp.makeConfiguration("C-plain");
    tmp.makeConfiguration("D-broken");
    tmp.write("PROJECTS/D-broken/ParGen.xml", "<Par_Gen><IEC61850_Server_IP1>");
    QCOMPARE(runIn(tmp, {"compile", "C-plain"}).exitCode, 0);

    const QString at = QDateTime::currentDateTimeUtc().addDays(1).addSecs(-60).toString(Qt::ISODate);
    const CliResult r = runIn(tmp, {"inventory", "--format", "json", "--at", at, "--expiring", "30"});
    QCOMPARE(r.exitCode, 1);
    const QJsonObject all = QJsonDocument::fromJson(r.out).object();
    QCOMPARE(all["expiring_days"].toInt(), 30);
    const QJsonArray rows = all["configurations"].toArray();
    QStringList names;
    for (const QJsonValue &v : rows)
        names << v["name"].toString();
    // The short root first, then the server certificate; no expiry, then unreadable, last.
    QCOMPARE(names, QStringList({"B-short", "A-tls", "C-plain", "D-broken"}));
    QVERIFY(!rows[3]["error"].toString().isEmpty());
    QVERIFY(rows[3]["address"].isNull() && rows[3]["tls"].isNull());
    for (const QJsonValue &row : rows) {
        const QString name = row["name"].toString();
        if (!row["error"].isNull())
            continue;
        const QByteArray shown = runIn(tmp, {"show", name}).out;
        const QStringList octets = row["address"].toString().split(u'.');
        for (int n = 0; n < 4; ++n)
            QVERIFY(shown.contains(
                QStringLiteral("IEC61850_Server_IP%1=%2\n").arg(n + 1).arg(octets[n]).toUtf8()));
        QVERIFY(shown.contains("IEC61850_Server_Port=" + QByteArray::number(row["port"].toInt()) + "\n"));
        QCOMPARE(shown.contains("TLS_Server_Enable=1") || shown.contains("TLS_Server_Enable=Yes"),
                 row["tls"].toBool());
        const CliResult lint = runIn(tmp, {"lint", name, "--format", "json", "--at", at, "--expiring", "30"});
        bool expiryFound = false;
        QDateTime earliest;
        for (const QJsonValue &f : QJsonDocument::fromJson(lint.out).array())
            if (f["not_after"].isString()) {
                expiryFound = true;
                const QDateTime t = QDateTime::fromString(f["not_after"].toString(), Qt::ISODate);
                earliest = earliest.isValid() ? std::min(earliest, t) : t;
            }
        QCOMPARE(row["expiring"].toBool(), expiryFound);
        if (expiryFound)
            QCOMPARE(QDateTime::fromString(row["earliest_not_after"].toString(), Qt::ISODate), earliest);
    }
    QCOMPARE(rows[1]["server_subject"].toString(), "CN=Test Server");
    QCOMPARE(rows[1]["server_issuer"].toString(), "CN=Test Root");
    QCOMPARE(rows[1]["server_days_left"].toInt(), 364);
    QCOMPARE(rows[2]["compiled_at"].isString(), true);
    QCOMPARE(rows[2]["bank1_sha256"].toString().toLatin1(),
             QCryptographicHash::hash(fileBytes(tmp.path() + "/PROJECTS/C-plain/bin/bank1.bin"),
                                      QCryptographicHash::Sha256)
                 .toHex());
    // Nothing within 0 days but what has expired.
    QCOMPARE(runIn(tmp, {"inventory", "--at", at, "--expiring", "0"}).exitCode, 0);
    const CliResult csv = runIn(tmp, {"inventory", "--format", "csv", "--at", at});
    QVERIFY(csv.out.startsWith("\xEF\xBB\xBFname,error,address,port,tls,"));
    QCOMPARE(csv.out.count("\r\n"), 5);
}

QTEST_GUILESS_MAIN(TestCliCertificates)
#include "tst_cli_certificates.moc"
