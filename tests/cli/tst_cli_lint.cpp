/*
 * Runs the lint and map commands in temporary workspaces and checks their exit codes, their output
 * and the files they write. A test fills a configuration through configuration() or
 * tlsConfiguration(), then hands its arguments to runIn(). For lint, 0 means nothing found, 1
 * means findings and 2 means the request could not be carried out. Certificate tests derive their
 * --at times from today or from the certificate's own end, so the expected verdicts do not go
 * stale as the calendar moves on.
 */
#include "CertificateFixture.h"
#include "CliFixture.h"

#include "core/ParGen.h"
#include "core/VariableList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>
#include <QtTest>

class TestCliLint : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs slots by name: exitCodes_data() fills the table, then exitCodes() runs once for
    // each row. Renaming one of a pair without the other breaks the link.
    void exitCodes_data();
    void exitCodes();
    void jsonIsTheSameList();
    void certificatesAtADate();
    void expiringAsJson();
    void atIsUtc_data();
    void atIsUtc();
    void mapAsTextAndPicture();
};

namespace {

const QString kName = QStringLiteral("Line7");

// Gives a row that lint accepts as it stands. Tests vary just the name, position and length, which
// decide repeated names, overlaps and overruns.
TIEC61850_Var_Row variable(const QString &name, const QString &position, const QString &length = "4")
{
    return {"Y", name, "Int", length, "N", position, "", "None", "None", "N", "N", ""};
}

// Puts the given rows at the head of a list of kVariableRows rows and leaves the rest
// default-constructed. The loop writes by index, so first must not be longer than kVariableRows. A
// failed save ends the program with qFatal(), because QVERIFY returns without a value and cannot
// be used in a function that returns a QString.
QString configuration(const TempWorkspace &tmp, const QList<TIEC61850_Var_Row> &first)
{
    const QString dir = tmp.makeConfiguration(kName);
    QList<TIEC61850_Var_Row> rows(kVariableRows);
    for (int n = 0; n < first.size(); ++n)
        rows[n] = first[n];
    if (!saveVariableList(dir + "/IEC61850_Variables.xml", rows).ok)
        qFatal("cannot write the variable list");
    return dir;
}

// TLS on with the test server certificate, its root and the key named.
bool tlsConfiguration(const TempWorkspace &tmp, const TestCertificates &certs, const QString &key)
{
    // With no variables filled in, what lint reports comes from the TLS fields set below.
    const QString dir = configuration(tmp, {});
    ParGenData p = defaultParGen();
    p.TLS_Server_Enable = true;
    p.TLS_Server_Server_Certificate = certs.text("server.pem");
    p.TLS_Server_Root_Certificate = certs.text("root.pem");
    // The caller picks the key: "server.key" fits the certificate, while "root.key" provokes the
    // mismatch finding.
    p.TLS_Server_Key = certs.text(key);
    return Save_ParGen(dir + "/ParGen.xml", p).ok;
}

} // namespace

void TestCliLint::exitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("nothing to report") << QStringList{"lint", kName} << 0 << QByteArray();
    // Text output is empty when nothing is found, but JSON still has to be a document that parses,
    // hence the empty array.
    QTest::newRow("nothing, as JSON")
        << QStringList{"lint", kName, "--format", "json"} << 0 << QByteArray("[\n]\n");
    QTest::newRow("a name Windows cannot hold")
        << QStringList{"lint", "CON"} << 1
        << QByteArray("L0301  PROJECTS: CON: \"CON\" is a device name on Windows: a colleague on Windows or "
                      "a shared "
                      "drive cannot open it\n");
    // The rest of this line is valid, so --overlap alone has to cause the refusal.
    QTest::newRow("unknown option") << QStringList{"lint", "--at", "2030-01-01", kName, "--overlap"} << 2
                                    << QByteArray();
    QTest::newRow("unknown configuration") << QStringList{"lint", "Nope"} << 2 << QByteArray();
    QTest::newRow("no name") << QStringList{"lint"} << 2 << QByteArray();
    QTest::newRow("bad date") << QStringList{"lint", kName, "--at", "soon"} << 2 << QByteArray();
    // Near misses of a valid date: hour 25, an offset of 99 hours, trailing words, a trailing line
    // break, 30 February, a month and day of one digit, and a year in non-ASCII digits. A lenient
    // parser would let some of them through. The line break is escaped in the row's name to keep
    // the test log on one line.
    for (const char *at : {"2027-03-01T25:00", "2027-03-01T10:00+99:00", "2027-03-01 tomorrow",
                           "2027-03-01\n", "2027-02-30", "2027-3-1", "٢٠٢٧-03-01"})
        QTest::addRow("bad date %s", qPrintable(QString::fromUtf8(at).replace(u'\n', QStringLiteral("\\n"))))
            << QStringList{"lint", kName, "--at", at} << 2 << QByteArray();
    QTest::newRow("bad format") << QStringList{"lint", kName, "--format", "xml"} << 2 << QByteArray();
}

void TestCliLint::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
#ifdef Q_OS_WIN
    if (args.contains("CON"))
        QSKIP("Windows cannot make the folder CON that this row lints");
#endif
    TempWorkspace tmp;
    // Bytes 0 to 3 and 4 to 7 touch without sharing one, so the rows that expect no findings get
    // none.
    configuration(tmp, {variable("a", "0"), variable("b", "4")});
    tmp.makeConfiguration("CON");
    const CliResult r = runIn(tmp, args);
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.out, out);
    // Standard output stays empty on a refusal, so the reason has to appear on the error stream.
    if (exitCode == 2)
        QVERIFY(!r.err.isEmpty());
}

void TestCliLint::jsonIsTheSameList()
{
    TempWorkspace tmp;
    // Row 1 covers bytes 0 and 1, and row 3 covers 1 to 4, so they share byte 1. Row 2 would end
    // at 1437 + 4 = 1441, which is 3 past 1438, and it repeats the name of row 1.
    const QString dir =
        configuration(tmp, {variable("a", "0", "2"), variable("a", "1437"), variable("c", "1")});
    const CliResult text = runIn(tmp, {"lint", kName});
    QCOMPARE(text.exitCode, 1);
    // Serious first: the overrun and the shared byte before the repeated Name of row 2.
    QCOMPARE(text.out,
             QByteArray("L0101  IEC61850_Variables.xml: row 2: Position 1437 with Length 4 runs 3 bytes past "
                        "the end of the 1438-byte data array\n"
                        "L0109  IEC61850_Variables.xml: row 2: the same Name as row 1 (a)\n"
                        "L0108  IEC61850_Variables.xml: row 3: shares byte 1 with row 1 (a)\n"));
    const CliResult json = runIn(tmp, {"lint", kName, "--format", "json"});
    QCOMPARE(json.exitCode, 1);
    QStringList lines;
    for (const QJsonValue &v : QJsonDocument::fromJson(json.out).array()) {
        const QJsonObject o = v.toObject();
        QCOMPARE(o.value("severity").toString(), QStringLiteral("serious"));
        // Rebuilds the text form from the JSON fields. Comparing the joined lines then checks the
        // order and number of findings as well as their wording.
        lines.append(o.value("code").toString() + "  " + o.value("file").toString() + ": "
                     + o.value("where").toString() + ": " + o.value("text").toString());
    }
    QCOMPARE(lines.join(u'\n') + u'\n', QString::fromUtf8(text.out));

    // XML that breaks off inside a tag cannot be linted at all: exit code 2 and no partial list,
    // not a finding with code 1.
    tmp.write("PROJECTS/" + kName + "/IEC61850_Variables.xml", "<IEC61850_Variables><row");
    const CliResult broken = runIn(tmp, {"lint", kName});
    QCOMPARE(broken.exitCode, 2);
    QVERIFY(broken.out.isEmpty());
}

void TestCliLint::certificatesAtADate()
{
    TestCertificates certs;
    MAKE_TEST_CERTIFICATES(certs);
    TempWorkspace tmp;
    QVERIFY(tlsConfiguration(tmp, certs, "root.key"));

    const CliResult now = runIn(tmp, {"lint", kName});
    QCOMPARE(now.out, QByteArray("L0419  ParGen.xml: TLS_Server_Key: the private key does not belong to the "
                                 "server certificate\n"));
    QCOMPARE(now.exitCode, 1);
    // The server certificate is valid for 365 days, the root for 3650.
    const CliResult later =
        runIn(tmp, {"lint", kName, "--at", QDate::currentDate().addDays(400).toString(Qt::ISODate)});
    QCOMPARE(later.exitCode, 1);
    const QList<QByteArray> lines = later.out.split('\n');
    // Two findings make three pieces, because split() also returns the empty piece after the last
    // line break.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith("L0407  ParGen.xml: TLS_Server_Server_Certificate: expired on "), lines[0]);
    QVERIFY(lines[1].contains("does not belong"));
}

// --expiring widens the window; the JSON of an expiry says when and how many days are left.
void TestCliLint::expiringAsJson()
{
    TestCertificates certs;
    MAKE_TEST_CERTIFICATES(certs);
    TempWorkspace tmp;
    QVERIFY(tlsConfiguration(tmp, certs, "server.key"));
    // On day 300 about 65 of the 365 days are left: outside the default window, so the first run
    // finds nothing, but inside the 90 days asked for next.
    const QString at = QDate::currentDate().addDays(300).toString(Qt::ISODate);
    QCOMPARE(runIn(tmp, {"lint", kName, "--at", at}).exitCode, 0);
    const CliResult r = runIn(tmp, {"lint", kName, "--at", at, "--expiring", "90", "--format", "json"});
    QCOMPARE(r.exitCode, 1);
    const QJsonArray found = QJsonDocument::fromJson(r.out).array();
    QCOMPARE(found.size(), 1);
    const QJsonObject o = found[0].toObject();
    QCOMPARE(o["code"].toString(), "L0433");
    const QDateTime notAfter = QDateTime::fromString(o["not_after"].toString(), Qt::ISODate);
    QVERIFY(o["not_after"].toString().endsWith(u'Z'));
    // A bare date counts from midnight UTC, and days_left holds whole days: the division by 86400
    // drops the part day.
    QCOMPARE(o["days_left"].toInteger(),
             QDateTime::fromString(at + "T00:00:00Z", Qt::ISODate).secsTo(notAfter) / 86400);
    for (const char *bad : {"-1", "x", "36501"})
        QCOMPARE(runIn(tmp, {"lint", kName, "--expiring", bad}).exitCode, 2);
}

// The server certificate's end, to the second, as openssl reads it.
QDateTime notAfter(const TestCertificates &certs)
{
    QByteArray out;
    runOpenssl(QString(), {"x509", "-noout", "-enddate", "-in", certs.path("server.pem")}, &out);
    const QByteArray line = out.trimmed(); // notAfter=Dec 21 02:55:00 2027 GMT
    // openssl pads a one-digit day with a second space; simplified() reduces it to one so that the
    // single format below fits.
    const QString text = QString::fromLatin1(line.mid(line.indexOf('=') + 1)).simplified();
    // The C locale reads English month names whatever the user's language. GMT is matched as plain
    // text and sets no zone, so setTimeZone() afterwards declares the same clock reading to be
    // UTC. Text that does not parse gives an invalid time, which the caller checks.
    QDateTime t = QLocale::c().toDateTime(text, QStringLiteral("MMM d HH:mm:ss yyyy 'GMT'"));
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// A time that names no offset is UTC wherever the user sits: a zone 12 hours
// either side of UTC would otherwise turn the verdict round.
void TestCliLint::atIsUtc_data()
{
    QTest::addColumn<QByteArray>("tz"); // POSIX form: "AAA+12" is 12 hours behind UTC
    QTest::addColumn<int>("secondsFromEnd");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("expired");
    // Read as local time in AAA+12, an hour before the end would become 11 hours after it, and the
    // verdict would flip. The next row is the mirror image.
    QTest::newRow("before the end, zone behind") << QByteArray("AAA+12") << -3600 << QString() << false;
    QTest::newRow("after the end, zone ahead") << QByteArray("BBB-12") << 3600 << QString() << true;
    QTest::newRow("before the end, Z") << QByteArray("BBB-12") << -3600 << QStringLiteral("Z") << false;
    QTest::newRow("after the end, named offset")
        << QByteArray("AAA+12") << 3600 << QStringLiteral("+02:00") << true;
}

void TestCliLint::atIsUtc()
{
    QFETCH(QByteArray, tz);
    QFETCH(int, secondsFromEnd);
    QFETCH(QString, suffix);
    QFETCH(bool, expired);
    // One set for every row: each costs some sixty openssl runs.
    static TestCertificates certs;
    // make() returns an empty string on success, else the reason. Being static, it runs once and
    // later rows reuse the result.
    static const QString why = certs.make();
    if (why.contains(QLatin1String("not installed")))
        QSKIP(qPrintable(why));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    const QDateTime end = notAfter(certs);
    QVERIFY(end.isValid());
    TempWorkspace tmp;
    QVERIFY(tlsConfiguration(tmp, certs, "server.key"));
    // The offset names the zone the written time is in; the instant stays the same.
    const int offset = suffix == u"+02:00" ? 7200 : 0;
    // For "+02:00" the written clock runs 7200 seconds ahead: an hour after the end is written as
    // three hours after it, and the suffix takes two of them back.
    const QString at =
        end.addSecs(secondsFromEnd + offset).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + suffix;

    // TZ belongs to the whole process, so it is restored before the first QCOMPARE, which leaves
    // the function on failure. An unset variable and an empty one both read as empty, so hadTz
    // keeps them apart.
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", tz);
    const CliResult r = runIn(tmp, {"lint", kName, "--at", at});
    if (hadTz)
        qputenv("TZ", oldTz);
    else
        qunsetenv("TZ");
    // An hour before the end is already inside the default warning window, so both verdicts give 1
    // and just the wording tells them apart.
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out.contains("TLS_Server_Server_Certificate: expired on "), expired);
    QCOMPARE(r.out.contains("TLS_Server_Server_Certificate: expires on "), !expired);
}

void TestCliLint::mapAsTextAndPicture()
{
    TempWorkspace tmp;
    configuration(tmp, {variable("a", "0"), variable("b", "2", "1")});
    const CliResult text = runIn(tmp, {"map", kName});
    QCOMPARE(text.exitCode, 0);
    // Row 1 covers bytes 0 to 3 and row 2 only byte 2, so that cell carries the overlap mark and
    // byte 4 shows as free. An overlap does not make map fail.
    QVERIFY2(text.out.contains("\n0000   1   1   1!  1  .."), text.out);
    QVERIFY(text.out.contains("overlap at byte 2: rows 1 2\n"));

    const QString svg = tmp.filePath("map/array.svg");
    // map does not create the missing folder; it fails and leaves no file behind. The same call
    // succeeds once mkpath() has made the folder.
    QCOMPARE(runIn(tmp, {"map", kName, "--svg", svg}).exitCode, 1); // the folder does not exist
    QVERIFY(!QFile::exists(svg));
    QDir().mkpath(tmp.filePath("map"));
    const CliResult drawn = runIn(tmp, {"map", kName, "--svg", svg});
    QCOMPARE(drawn.exitCode, 0);
    const QByteArray picture = tmp.read("map/array.svg");
    QVERIFY(picture.startsWith("<svg "));
    QVERIFY(picture.contains("data-byte=\"2\" data-rows=\"1 2\""));
    // One cell for each byte of the data array, used or not.
    QCOMPARE(picture.count("class=\"byte\""), 1438);
}

// Needs no display, as it starts a QCoreApplication. The .moc include is required because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCliLint)
#include "tst_cli_lint.moc"
