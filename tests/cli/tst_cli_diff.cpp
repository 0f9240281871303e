/*
 * Compares pairs of small configurations, A and B, with the diff command and checks the complete
 * list of printed lines, their order and the exit code. The pairs come in two ways: typed data
 * written by the program's own save functions, or raw XML for spellings that typed data cannot
 * hold. The exit code is worked out from the expected lines: 1 when a difference reaches the
 * device images, 0 when there is none or it stays in the texts; wrong usage gives 2. Test
 * certificates are made once at the start, and the tests that need none run without them.
 */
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
    void filesAsTheCompilerReadsThem_data();
    void filesAsTheCompilerReadsThem();
    void jsonHoldsTheSameList();
    void usage_data();
    void usage();

private:
    TestCertificates m_certs;
    // Empty when the certificates were made, otherwise the reason they were not; pairs() decides
    // from it whether to skip or to fail.
    QString m_certsMissing;
};

namespace {

// One configuration as its three typed parts. The lists hold just the rows a test cares about;
// write() fills them up to full length.
struct ConfigurationTexts
{
    ParGenData parGen = defaultParGen();
    QList<TIEC61850_Var_Row> variables;
    QList<TKnown_Cert_Row> knownCerts;
};

TIEC61850_Var_Row variable(const QString &name, const QString &position, const QString &length = "2")
{
    // The values are assigned by position, so they have to follow the field order of
    // TIEC61850_Var_Row.
    return {"Y", name, "Int", length, "N", position, "", "None", "None", "N", "N", ""};
}

ConfigurationTexts base()
{
    // The A side of the typed tests. With length 2 at positions 0, 2 and 4 the variables lie back
    // to back, in rows 1 to 3. The password is set so that each of these comparisons has a secret
    // that could leak.
    ConfigurationTexts c;
    c.parGen.NTP_Poll_Time = QStringLiteral("60");
    c.parGen.IEC61850_Server_Password = QStringLiteral("old-secret");
    c.variables = {variable("a", "0"), variable("b", "2"), variable("c", "4")};
    return c;
}

void write(const TempWorkspace &tmp, const QString &name, ConfigurationTexts c)
{
    const QString dir = tmp.makeConfiguration(name);
    // The lists are brought to their full number of rows before saving. The parameter c is a copy,
    // so the caller's short lists stay short.
    c.variables.resize(kVariableRows);
    c.knownCerts.resize(kKnownCertRows);
    // A QVERIFY here would merely return from this helper and let the test go on with half a
    // configuration; qFatal ends the program.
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
    // The trailing line end has to go, or it would end up inside the expected line. What follows
    // the equals sign is the fingerprint: "sha256 Fingerprint=AB:..." gives "AB:...".
    out = out.trimmed(); // sha256 Fingerprint=AB:...
    return QString::fromLatin1(out.mid(out.indexOf('=') + 1));
}

using Change = void (*)(ConfigurationTexts &, const TestCertificates &);

// 1 when a line tells of the images, 0 when every one is of the texts alone.
int exitFor(const QStringList &lines)
{
    // One line without this ending is enough for 1. An empty list gives 0, the code for equal
    // configurations.
    for (const QString &line : lines)
        if (!line.endsWith(QLatin1String("(not reaching the device)")))
            return 1;
    return 0;
}

// A certificate the compiler and the diff read without openssl: three zero bytes.
QByteArray fakePem(const char *lineEnd)
{
    // The length depends on the line end: 27 + 4 + 25 characters of text and three line ends make
    // 59 bytes with LF and 62 with CR LF.
    return QByteArray("-----BEGIN CERTIFICATE-----") + lineEnd + "AAAA" + lineEnd
           + "-----END CERTIFICATE-----" + lineEnd;
}
// It is taken over the decoded bytes and not over the text, so it is the same for both line ends.
const QString kFakeFingerprint =
    QStringLiteral("SHA-256 70:9E:80:C8:84:87:A2:41:1E:1E:E4:DF:B9:F2:2A:86:14:92:"
                   "D2:0C:47:65:15:0C:0C:79:4A:BD:70:F8:14:7C");

Sources variablesOnly(const QList<Fields> &rows)
{
    // The other two texts stay empty on both sides, so a difference can come from the variables
    // alone.
    return {{}, listXml("IEC61850_Variables", rows), {}};
}

} // namespace

Q_DECLARE_METATYPE(Sources)

void TestCliDiff::initTestCase()
{
    // The reason is kept and not checked here, because a failure in initTestCase would stop all
    // the tests, including those without certificates.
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
    // Variables are matched by name and not by row. Here b and c trade rows 2 and 3 and b also
    // gets shorter, which makes two lines for b and one for c.
    QTest::newRow("moved row") << Change([](ConfigurationTexts &c, const TestCertificates &) {
        c.variables = {variable("a", "0"), variable("c", "4"), variable("b", "2", "1")};
    }) << false << false
                               << QStringList{
                                      "bank2.bin: variable b: row 2 → 3 (from IEC61850_Variables.xml: "
                                      "b: row 2 → 3)",
                                      "bank2.bin: variable b: length: \"2\" → \"1\" (from "
                                      "IEC61850_Variables.xml: b: Length: \"2\" → \"1\")",
                                      "bank2.bin: variable c: row 3 → 2 (from IEC61850_Variables.xml: "
                                      "c: row 3 → 2)"};
    // A new name in an old row is a removal and an addition, not a rename. Variable c keeps row 3
    // and so gives no line.
    QTest::newRow("added and removed rows")
        << Change([](ConfigurationTexts &c, const TestCertificates &) {
               c.variables = {variable("a", "0"), variable("d", "6"), variable("c", "4")};
           })
        << false << false
        << QStringList{
               "bank2.bin: variable b: removed, was row 2 (from IEC61850_Variables.xml: b: removed, "
               "was row 2)",
               "bank2.bin: variable d: added as row 2 (from IEC61850_Variables.xml: d: added as row 2)"};
    // For a key or a password the line says that it changed, without the old or the new value.
    QTest::newRow("changed secret")
        << Change([](ConfigurationTexts &c, const TestCertificates &) {
               c.parGen.IEC61850_Server_Password = QStringLiteral("new-secret");
               c.parGen.TLS_Server_Key = QStringLiteral("KEY-TEXT");
           })
        << false << false
        << QStringList{"bank2.bin: server key: changed (from ParGen.xml: TLS_Server_Key: changed)",
                       "bank2.bin: IEC 61850 password: changed (from ParGen.xml: IEC61850_Server_Password: "
                       "changed)"};
    // The fields hold list indices. Index 7 stands for 115200 and index 3 for 9600, so the line
    // leads with the value the device gets and gives the indices after "from".
    QTest::newRow("list choice by what the device gets")
        << Change([](ConfigurationTexts &c, const TestCertificates &) {
               c.parGen.SERIAL_BAUDRATE = 3;
               c.parGen.SERIAL_PARITY = 2;
           })
        << false << false
        << QStringList{
               "bank1.bin: serial baud rate (bit/s): \"115200\" → \"9600\" (from ParGen.xml: "
               "SERIAL_BAUDRATE: \"7\" → \"3\")",
               "bank1.bin: serial parity: \"0 (none)\" → \"2 (even)\" (from ParGen.xml: SERIAL_PARITY: "
               "\"0\" → \"2\")"};
    // Known certificates are matched by fingerprint: root moves from row 1 to row 2 and loses its
    // Enable, while the other one is new in row 1. The first line concerns an image, so the exit
    // code is still 1.
    QTest::newRow("changed certificate")
        << Change([](ConfigurationTexts &c, const TestCertificates &certs) {
               c.parGen.TLS_Server_Root_Certificate = certs.text("other-root.pem");
               c.knownCerts = {{true, certs.text("other-root.pem"), "other"},
                               {false, certs.text("root.pem"), "root"}};
           })
        << false
        << true
        // With TLS off the known list stays off the device.
        << QStringList{
               "bank2.bin: root certificate: \"SHA-256 %root%, CN=Test Root\" → \"SHA-256 %other%, "
               "CN=Other Root\" (from ParGen.xml: TLS_Server_Root_Certificate: \"SHA-256 %root%, "
               "CN=Test Root\" → \"SHA-256 %other%, CN=Other Root\")",
               "TLS_Known_Cert.xml: SHA-256 %root%, CN=Test Root: row 1 → 2 (not reaching the device)",
               "TLS_Known_Cert.xml: SHA-256 %root%, CN=Test Root: Enable: \"Y\" → \"N\" (not reaching "
               "the device)",
               "TLS_Known_Cert.xml: SHA-256 %other%, CN=Other Root: added as row 1 (not reaching the "
               "device)"};
    // With --images the bytes of the images are compared, so the lines give offsets and name no
    // source file. The new address also changes the checksum of bank1.bin. Index 1 in the list is
    // b, which is "variable 2" because rows count from 1.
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
    // Without openssl the row is skipped; if making the certificates failed for another reason,
    // the next check fails the test.
    if (needsCertificates && m_certsMissing.contains(QLatin1String("not installed")))
        QSKIP(qPrintable(m_certsMissing));
    QVERIFY2(!needsCertificates || m_certsMissing.isEmpty(), qPrintable(m_certsMissing));
    TempWorkspace tmp;
    ConfigurationTexts a = base();
    if (needsCertificates) {
        a.parGen.TLS_Server_Root_Certificate = m_certs.text("root.pem");
        a.knownCerts = {{true, m_certs.text("root.pem"), "root"}};
    }
    // B starts as a copy of A, certificates included, so the two differ by nothing but what
    // change() does.
    ConfigurationTexts b = a;
    change(b, m_certs);
    write(tmp, "A", a);
    write(tmp, "B", b);
    QStringList args{"diff", "A", "B"};
    if (images)
        args << "--images";
    const CliResult r = runIn(tmp, args);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.exitCode, exitFor(lines));
    // The fingerprints are filled in here, past the skip, so that building the table needs no
    // openssl. The exit code above is not affected, since it depends on how the lines end.
    if (needsCertificates)
        lines.replaceInStrings("%root%", fingerprint(m_certs, "root.pem"))
            .replaceInStrings("%other%", fingerprint(m_certs, "other-root.pem"));
    QCOMPARE(QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts), lines);
    // This runs for all rows. The old password is in A every time, so even a row without
    // differences checks that it is not printed.
    for (const char *secret : {"old-secret", "new-secret", "KEY-TEXT"})
        QVERIFY(!r.out.contains(secret));
}

void TestCliDiff::filesAsTheCompilerReadsThem_data()
{
    QTest::addColumn<Sources>("a");
    QTest::addColumn<Sources>("b");
    QTest::addColumn<QStringList>("lines");

    // The expected values are the ones that reach the device: "12" ends up as 9600, and "00" gives
    // RS485 where "0" gives RS232. Comparing the two texts as numbers would miss the second
    // difference.
    QTest::newRow("list indices read as numbers")
        << Sources{parGenXml({{"SERIAL_BAUDRATE", "7"}, {"SERIAL_SERIAL", "0"}}), {}, {}}
        << Sources{parGenXml({{"SERIAL_BAUDRATE", "12"}, {"SERIAL_SERIAL", "00"}}), {}, {}}
        << QStringList{
               "bank1.bin: serial baud rate (bit/s): \"115200\" → \"9600\" (from ParGen.xml: "
               "SERIAL_BAUDRATE: \"7\" → \"12\")",
               "bank1.bin: serial line: \"1 (RS232)\" → \"0 (RS485)\" (from ParGen.xml: SERIAL_SERIAL: "
               "\"0\" → \"00\")"};
    const Fields x{{"Name", "x"}, {"Type", "Int"}, {"Length", "2"}, {"Position", "0"}};
    // A row without Enable does not reach the device, so writing Enable="Y" into it counts as
    // adding the variable and not as changing a field.
    QTest::newRow("a row without Enable")
        << variablesOnly({x}) << variablesOnly({Fields{{"Enable", "Y"}} + x})
        << QStringList{"bank2.bin: variable x: added as row 1 (from "
                       "IEC61850_Variables.xml: x: Enable: missing → \"Y\")"};
    const Fields a{{"Enable", "Y"}, {"Name", "a"}}, blank{{"Enable", "Y"}, {"Name", ""}};
    // A blank Name does not end the list: c in row 3 still reaches the image, so its new length
    // must be reported for bank2.bin.
    QTest::newRow("an enabled row after a blank Name")
        << variablesOnly({a, blank, {{"Enable", "Y"}, {"Name", "c"}, {"Length", "1"}}})
        << variablesOnly({a, blank, {{"Enable", "Y"}, {"Name", "c"}, {"Length", "2"}}})
        << QStringList{
               "bank2.bin: variable c: length: \"1\" → \"2\" (from IEC61850_Variables.xml: c: Length: "
               "\"1\" → \"2\")"};
    // Both switches are on so that the known list reaches the device; with TLS off the same change
    // would be marked as not reaching it.
    const QByteArray knownOn = parGenXml({{"TLS_Server_Enable", "1"}, {"TLS_Server_Enable_Known_Cert", "1"}});
    const auto known = [](const char *lineEnd) {
        return listXml("TLS_Server_Known_Cert", {{{"Enable", "Y"}, {"Certificate", fakePem(lineEnd)}}});
    };
    QTest::newRow("a known certificate's line ends")
        << Sources{knownOn, {}, known("\n")} << Sources{knownOn, {}, known("\r\n")}
        << QStringList{"bank2.bin: known certificate " + kFakeFingerprint
                       + ": text: \"59 bytes, LF line ends\" → "
                         "\"62 bytes, CR LF line ends\" (from TLS_Known_Cert.xml: "
                       + kFakeFingerprint
                       + ": Certificate: \"59 bytes, LF line ends\" → \"62 bytes, CR LF line ends\")"};
    const Fields named{{"Enable", "Y"}, {"Name", "X"}};
    // Rows that share a name are paired in order: the first X of A goes with the only X of B, and
    // the second is left over as removed.
    QTest::newRow("a second row of one Name")
        << variablesOnly({named, named}) << variablesOnly({named})
        << QStringList{
               "bank2.bin: variable X: removed, was row 2 (from IEC61850_Variables.xml: X: removed, was "
               "row 2)"};
    // Mnemonic is not part of the images, so the line carries the ending that exitFor() looks for
    // and the expected exit code is 0.
    QTest::newRow("texts alone") << variablesOnly({a + Fields{{"Mnemonic", "one"}}})
                                 << variablesOnly({a + Fields{{"Mnemonic", "two"}}})
                                 << QStringList{"IEC61850_Variables.xml: a: Mnemonic: \"one\" → \"two\" (not "
                                                "reaching the device)"};
}

// Where the editors and the compiler read one file two ways, the device's side counts.
void TestCliDiff::filesAsTheCompilerReadsThem()
{
    QFETCH(Sources, a);
    QFETCH(Sources, b);
    QFETCH(QStringList, lines);
    TempWorkspace tmp;
    // Written from XML texts and not with write(), because the typed rows have all their fields
    // and could not leave out Enable.
    writeConfiguration(tmp, "A", a);
    writeConfiguration(tmp, "B", b);
    const CliResult r = runIn(tmp, {"diff", "A", "B"});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts), lines);
    QCOMPARE(r.exitCode, exitFor(lines));
}

void TestCliDiff::jsonHoldsTheSameList()
{
    TempWorkspace tmp;
    ConfigurationTexts a = base();
    ConfigurationTexts b = a;
    // Variable c moves from row 3 to 1, a from row 1 to 2, and b is gone. With the Mnemonic of c
    // and the password that makes five entries.
    b.variables = {variable("c", "4"), variable("a", "0")};
    b.variables[0].Mnemonic = QStringLiteral("note");
    b.parGen.IEC61850_Server_Password = QStringLiteral("new-secret");
    write(tmp, "A", a);
    write(tmp, "B", b);
    const CliResult r = runIn(tmp, {"diff", "A", "B", "--format", "json"});
    QCOMPARE(r.exitCode, 1);
    // The word is part of both the old and the new password, so one search covers the two.
    QVERIFY(!r.out.contains("secret"));
    // Each entry carries the line the text output prints, beside its stable fields.
    const QStringList lines =
        QString::fromUtf8(runIn(tmp, {"diff", "A", "B"}).out).split(u'\n', Qt::SkipEmptyParts);
    QList<QJsonObject> found;
    QStringList texts;
    for (const QJsonValue &v : QJsonDocument::fromJson(r.out).array()) {
        QJsonObject o = v.toObject();
        // Taking the text out of the object leaves just the stable fields, which can then be
        // compared as a whole. If the output were not valid JSON, the array would be empty and the
        // comparison with the lines would fail.
        texts << o.take(QStringLiteral("text")).toString();
        found << o;
    }
    QCOMPARE(texts, lines);
    const auto from = [](const char *line) { return QJsonArray{QString::fromUtf8(line)}; };
    // The fields depend on the change: a move has before and after, a removal just before, and a
    // secret neither. An entry that reaches the device names its source under "from"; the one that
    // does not has reachesDevice set to false instead. Row numbers are strings. Whole objects are
    // compared, so an additional field fails the test as well.
    const QList<QJsonObject> expected{{{"file", "bank2.bin"},
                                       {"where", "IEC 61850 password"},
                                       {"change", "changed"},
                                       {"from", from("ParGen.xml: IEC61850_Server_Password: changed")}},
                                      {{"file", "bank2.bin"},
                                       {"where", "variable a"},
                                       {"change", "moved"},
                                       {"before", "1"},
                                       {"after", "2"},
                                       {"from", from("IEC61850_Variables.xml: a: row 1 → 2")}},
                                      {{"file", "bank2.bin"},
                                       {"where", "variable b"},
                                       {"change", "removed"},
                                       {"before", "2"},
                                       {"from", from("IEC61850_Variables.xml: b: removed, was row 2")}},
                                      {{"file", "bank2.bin"},
                                       {"where", "variable c"},
                                       {"change", "moved"},
                                       {"before", "3"},
                                       {"after", "1"},
                                       {"from", from("IEC61850_Variables.xml: c: row 3 → 1")}},
                                      {{"file", "IEC61850_Variables.xml"},
                                       {"where", "c: Mnemonic"},
                                       {"change", "changed"},
                                       {"before", ""},
                                       {"after", "note"},
                                       {"reachesDevice", false}}};
    QCOMPARE(found, expected);
}

void TestCliDiff::usage_data()
{
    // Four rows with wrong arguments and one with a configuration that does not exist. They all
    // end with 2, which keeps them apart from the 1 for a difference.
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
    // A has to exist, so that what the row is named after is the sole cause of the error.
    write(tmp, "A", base());
    const CliResult r = runIn(tmp, args);
    QCOMPARE(r.exitCode, 2);
    // The message belongs on the error stream; text here could be taken for a list of differences.
    QVERIFY(r.out.isEmpty());
    QVERIFY(!r.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliDiff)
#include "tst_cli_diff.moc"
