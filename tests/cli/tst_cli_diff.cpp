#include "CertificateFixture.h"
#include "CliFixture.h"

#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// diff: what a person needs to know about two configurations, and no secret.
class TestCliDiff : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pairs_data();
    void pairs();
    void jsonHoldsTheSameList();
    void usage_data();
    void usage();

private:
    TestCertificates m_certs;
    QString m_certsMissing;
};

namespace {

struct ConfigurationTexts
{
    ParGenData parGen = defaultParGen();
    QList<TIEC61850_Var_Row> variables;
    QList<TKnown_Cert_Row> knownCerts;
};

TIEC61850_Var_Row variable(const QString &name, const QString &position, const QString &length = "2")
{
    return {"Y", name, "Int", length, "N", position, "", "None", "None", "N", "N", ""};
}

ConfigurationTexts base()
{
    ConfigurationTexts c;
    c.parGen.NTP_Poll_Time = QStringLiteral("60");
    c.parGen.IEC61850_Server_Password = QStringLiteral("old-secret");
    c.variables = {variable("a", "0"), variable("b", "2"), variable("c", "4")};
    return c;
}

void write(const TempWorkspace &tmp, const QString &name, ConfigurationTexts c)
{
    const QString dir = tmp.makeConfiguration(name);
    c.variables.resize(kVariableRows);
    c.knownCerts.resize(kKnownCertRows);
    if (!Save_ParGen(dir + "/ParGen.xml", c.parGen).ok
        || !saveVariableList(dir + "/IEC61850_Variables.xml", c.variables).ok
        || !saveKnownCertList(dir + "/TLS_Known_Cert.xml", c.knownCerts).ok)
        qFatal("cannot write configuration %s", qPrintable(name));
}

// openssl's own fingerprint, as the diff is to print it.
QString fingerprint(const TestCertificates &certs, const QString &file)
{
    QByteArray out;
    runOpenssl(QString(), {"x509", "-noout", "-fingerprint", "-sha256", "-in", certs.path(file)}, &out);
    out = out.trimmed(); // sha256 Fingerprint=AB:...
    return QString::fromLatin1(out.mid(out.indexOf('=') + 1));
}

using Change = void (*)(ConfigurationTexts &, const TestCertificates &);

} // namespace

void TestCliDiff::initTestCase()
{
    m_certsMissing = m_certs.make();
}

void TestCliDiff::pairs_data()
{
    QTest::addColumn<Change>("change"); // makes B from A
    QTest::addColumn<bool>("images");
    QTest::addColumn<bool>("needsCertificates");
    QTest::addColumn<QStringList>("lines"); // %root% and %other%: the two fingerprints

    QTest::newRow("equal") << Change([](ConfigurationTexts &, const TestCertificates &) {}) << false << false
                           << QStringList();
    QTest::newRow("equal images") << Change([](ConfigurationTexts &, const TestCertificates &) {}) << true
                                  << false << QStringList();
    QTest::newRow("moved row") << Change([](ConfigurationTexts &c, const TestCertificates &) {
        c.variables = {variable("a", "0"), variable("c", "4"), variable("b", "2", "1")};
    }) << false << false
                               << QStringList{"IEC61850_Variables.xml: b: row 2 → 3",
                                              "IEC61850_Variables.xml: b: Length: \"2\" → \"1\"",
                                              "IEC61850_Variables.xml: c: row 3 → 2"};
    QTest::newRow("added and removed rows") << Change([](ConfigurationTexts &c, const TestCertificates &) {
        c.variables = {variable("a", "0"), variable("d", "6"), variable("c", "4")};
    }) << false << false
                                            << QStringList{"IEC61850_Variables.xml: b: removed, was row 2",
                                                           "IEC61850_Variables.xml: d: added as row 2"};
    QTest::newRow("changed secret") << Change([](ConfigurationTexts &c, const TestCertificates &) {
        c.parGen.IEC61850_Server_Password = QStringLiteral("new-secret");
        c.parGen.TLS_Server_Key = QStringLiteral("KEY-TEXT");
    }) << false << false
                                    << QStringList{"ParGen.xml: IEC61850_Server_Password: changed",
                                                   "ParGen.xml: TLS_Server_Key: changed"};
    QTest::newRow("list choice by its text")
        << Change([](ConfigurationTexts &c, const TestCertificates &) {
               c.parGen.SERIAL_BAUDRATE = 3;
               c.parGen.SERIAL_PARITY = 2;
           })
        << false << false
        << QStringList{"ParGen.xml: SERIAL_BAUDRATE: \"115200\" → \"9600\"",
                       "ParGen.xml: SERIAL_PARITY: \"NONE\" → \"EVEN\""};
    QTest::newRow("changed certificate")
        << Change([](ConfigurationTexts &c, const TestCertificates &certs) {
               c.parGen.TLS_Server_Root_Certificate = certs.text("other-root.pem");
               c.knownCerts = {{true, certs.text("other-root.pem"), "other"},
                               {false, certs.text("root.pem"), "root"}};
           })
        << false << true
        << QStringList{"ParGen.xml: TLS_Server_Root_Certificate: \"SHA-256 %root%, CN=Test Root\" → "
                       "\"SHA-256 %other%, CN=Other Root\"",
                       "TLS_Known_Cert.xml: SHA-256 %root%, CN=Test Root: row 1 → 2",
                       "TLS_Known_Cert.xml: SHA-256 %root%, CN=Test Root: Enable: \"Y\" → \"N\"",
                       "TLS_Known_Cert.xml: SHA-256 %other%, CN=Other Root: added as row 1"};
    QTest::newRow("different images")
        << Change([](ConfigurationTexts &c, const TestCertificates &) {
               c.parGen.IEC61850_Server_IP4 = QStringLiteral("11");
               c.variables[1].Length = QStringLiteral("1");
           })
        << true << false
        << QStringList{"bank1.bin: device IP address (0x02B, 1 byte): \"192.168.0.10\" → "
                       "\"192.168.0.11\"",
                       "bank1.bin: checksum (0x7FC, 1 byte): changed",
                       "bank2.bin: variable 2 length (0x466, 1 byte): changed"};
}

void TestCliDiff::pairs()
{
    QFETCH(Change, change);
    QFETCH(bool, images);
    QFETCH(bool, needsCertificates);
    QFETCH(QStringList, lines);
    if (needsCertificates && m_certsMissing.contains(QLatin1String("not installed")))
        QSKIP(qPrintable(m_certsMissing));
    QVERIFY2(!needsCertificates || m_certsMissing.isEmpty(), qPrintable(m_certsMissing));
    TempWorkspace tmp;
    ConfigurationTexts a = base();
    if (needsCertificates) {
        a.parGen.TLS_Server_Root_Certificate = m_certs.text("root.pem");
        a.knownCerts = {{true, m_certs.text("root.pem"), "root"}};
    }
    ConfigurationTexts b = a;
    change(b, m_certs);
    write(tmp, "A", a);
    write(tmp, "B", b);
    QStringList args{"diff", "A", "B"};
    if (images)
        args << "--images";
    const CliResult r = runIn(tmp, args);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, lines.isEmpty() ? 0 : 1);
    if (needsCertificates)
        lines.replaceInStrings("%root%", fingerprint(m_certs, "root.pem"))
            .replaceInStrings("%other%", fingerprint(m_certs, "other-root.pem"));
    QCOMPARE(QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts), lines);
    for (const char *secret : {"old-secret", "new-secret", "KEY-TEXT"})
        QVERIFY(!r.out.contains(secret));
}

void TestCliDiff::jsonHoldsTheSameList()
{
    TempWorkspace tmp;
    ConfigurationTexts a = base();
    ConfigurationTexts b = a;
    b.variables = {variable("c", "4"), variable("a", "0")};
    b.parGen.IEC61850_Server_Password = QStringLiteral("new-secret");
    write(tmp, "A", a);
    write(tmp, "B", b);
    const CliResult r = runIn(tmp, {"diff", "A", "B", "--format", "json"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!r.out.contains("secret"));
    QList<QJsonObject> found;
    for (const QJsonValue &v : QJsonDocument::fromJson(r.out).array())
        found << v.toObject();
    QCOMPARE(found.size(), 4);
    QCOMPARE(
        found[0],
        QJsonObject({{"file", "ParGen.xml"}, {"where", "IEC61850_Server_Password"}, {"change", "changed"}}));
    QCOMPARE(found[1], QJsonObject({{"file", "IEC61850_Variables.xml"},
                                    {"where", "a"},
                                    {"change", "moved"},
                                    {"before", "1"},
                                    {"after", "2"}}));
    QCOMPARE(
        found[2],
        QJsonObject(
            {{"file", "IEC61850_Variables.xml"}, {"where", "b"}, {"change", "removed"}, {"before", "2"}}));
    QCOMPARE(found[3], QJsonObject({{"file", "IEC61850_Variables.xml"},
                                    {"where", "c"},
                                    {"change", "moved"},
                                    {"before", "3"},
                                    {"after", "1"}}));
}

void TestCliDiff::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("one name") << QStringList{"diff", "A"};
    QTest::newRow("three names") << QStringList{"diff", "A", "A", "A"};
    QTest::newRow("bad format") << QStringList{"diff", "A", "A", "--format", "xml"};
    QTest::newRow("unknown option") << QStringList{"diff", "A", "A", "--files"};
    QTest::newRow("missing configuration") << QStringList{"diff", "A", "Nope"};
}

void TestCliDiff::usage()
{
    QFETCH(QStringList, args);
    TempWorkspace tmp;
    write(tmp, "A", base());
    const CliResult r = runIn(tmp, args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliDiff)
#include "tst_cli_diff.moc"
