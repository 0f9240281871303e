/*
 * Runs the configurator's check and show commands on a temporary workspace and compares exit code,
 * standard output and standard error. Each test but one first writes a configuration that passes
 * or fails in a chosen way, using the core's own save functions, and then calls run. The exit code
 * carries the verdict: 0 for success, 1 when a rule fails, 2 when the command line is wrong or a
 * file cannot be read.
 */
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

TIEC61850_Var_Row variable(const QString &name, const QString &position)
{
    // The initialiser is positional, so its order must follow the fields of the struct. The
    // decimal comma and the line break are there for show, which must print the first as it is and
    // the second escaped.
    return {QStringLiteral("Y"),
            name,
            QStringLiteral("Int"),
            QStringLiteral("2"),
            QStringLiteral("N"),
            position,
            QString(),
            QStringLiteral("None"),
            QStringLiteral("1,5"),
            QStringLiteral("N"),
            QStringLiteral("N"),
            QStringLiteral("line1\nline2")};
}

// A configuration whose files pass, with port and position left to the caller.
void writeConfiguration(const TempWorkspace &tmp, const QString &name, const QString &port,
                        const QString &position)
{
    // QVERIFY returns from the function it stands in, which is why this one is void. A failed save
    // ends the helper but not the calling test, though that test still counts as failed.
    const QString dir = tmp.makeConfiguration(name);
    ParGenData d = defaultParGen();
    d.NTP_Poll_Time = QStringLiteral("60");
    d.IEC61850_Server_Port = port;
    // Password and key hold strings that showListsFields searches for, to prove that they are not
    // printed.
    d.IEC61850_Server_Password = QStringLiteral("s3cret-pass");
    d.TLS_Server_Key = QStringLiteral("-----BEGIN KEY-----\r\nPRIVATEBYTES\r\n-----END KEY-----");
    d.TLS_Server_Server_Certificate = QStringLiteral("CERT\r\nLINE");
    QVERIFY(Save_ParGen(dir + QStringLiteral("/ParGen.xml"), d).ok);

    QList<TIEC61850_Var_Row> rows(kVariableRows);
    rows[0] = variable(QStringLiteral("a"), QStringLiteral("0"));
    rows[1] = variable(QStringLiteral("b"), position);
    // The row at index 2 stays blank. This one is valid, but show stops at the first blank name
    // and must not list it.
    rows[3] = variable(QStringLiteral("after blank"), QStringLiteral("0"));
    QVERIFY(saveVariableList(dir + QStringLiteral("/IEC61850_Variables.xml"), rows).ok);

    QList<TKnown_Cert_Row> certs(kKnownCertRows);
    certs[0] = {false, QStringLiteral("PEER\r\nCERT"), QStringLiteral("peer")};
    QVERIFY(saveKnownCertList(dir + QStringLiteral("/TLS_Known_Cert.xml"), certs).ok);
}

CliResult run(const TempWorkspace &tmp, const QStringList &args)
{
    return runConfigurator(QStringList{QStringLiteral("--workspace"), tmp.path()} + args);
}

} // namespace

class TestCheckShow : public QObject
{
    Q_OBJECT

private slots:
    void checkPasses();
    void checkReportsFirstFailurePerFile();
    void checkAllListsEveryFailure();
    void checkSpeaksCurrentLanguage();
    void checkNeverSavedConfiguration();
    void usageErrors_data();
    void usageErrors();
    void brokenFileIsExit2();
    void showListsFields();
};

void TestCheckShow::checkPasses()
{
    TempWorkspace tmp;
    // 1437 is the highest position allowed, so the upper bound itself must pass.
    writeConfiguration(tmp, QStringLiteral("Plant"), QStringLiteral("102"), QStringLiteral("1437"));
    const CliResult r = run(tmp, {QStringLiteral("check"), QStringLiteral("Plant")});
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(r.out, QByteArray("ok\n"));
    QCOMPARE(r.exitCode, 0);
}

void TestCheckShow::checkReportsFirstFailurePerFile()
{
    TempWorkspace tmp;
    // Both values miss narrowly: 10000 lies inside the port range but is the one value excluded,
    // and 1438 is one above the highest position. Index 1 in the list is reported as row 2,
    // because messages count rows from 1.
    writeConfiguration(tmp, QStringLiteral("Plant"), QStringLiteral("10000"), QStringLiteral("1438"));
    const CliResult r = run(tmp, {QStringLiteral("check"), QStringLiteral("Plant")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(
        r.out,
        QByteArray("V0437  ParGen.xml: Error IEC61850 Server!! Port must be between 0 and 65535, and "
                   "different from 10000\n"
                   "V0930  IEC61850_Variables.xml: Error row 2!! Position must be between 0 and 1437\n"));
}

// --all: every failing rule in the editors' order, the first of each file the one
// OK shows; the JSON holds the same list with the place of each.
void TestCheckShow::checkAllListsEveryFailure()
{
    TempWorkspace tmp;
    writeConfiguration(tmp, QStringLiteral("Plant"), QStringLiteral("10000"), QStringLiteral("1438"));
    const QString dir = tmp.filePath(QStringLiteral("PROJECTS/Plant"));
    ParGenData d;
    QVERIFY(Load_ParGen(dir + QStringLiteral("/ParGen.xml"), d).ok);
    d.IEC61850_Server_IP2 = QStringLiteral("300");
    d.IEC61850_Server_IP4 = QStringLiteral("-1");
    d.NTP_Poll_Time = QStringLiteral("soon");
    QVERIFY(Save_ParGen(dir + QStringLiteral("/ParGen.xml"), d).ok);
    QList<TIEC61850_Var_Row> rows;
    QVERIFY(loadVariableList(dir + QStringLiteral("/IEC61850_Variables.xml"), rows).ok);
    rows[1].Length = QStringLiteral("9");
    // The row gets a name, so it is not passed over as blank; with a position far out of range,
    // only the N in Enable can keep it out of the list.
    rows[2] = variable(QStringLiteral("off"), QStringLiteral("5000"));
    rows[2].Enable = QStringLiteral("N"); // not checked, as the editor does not
    QVERIFY(saveVariableList(dir + QStringLiteral("/IEC61850_Variables.xml"), rows).ok);

    const CliResult first = run(tmp, {QStringLiteral("check"), QStringLiteral("Plant")});
    const CliResult all =
        run(tmp, {QStringLiteral("check"), QStringLiteral("Plant"), QStringLiteral("--all")});
    QCOMPARE(all.exitCode, 1);
    // trimmed takes off the last line break, which would otherwise give an empty seventh entry.
    const QList<QByteArray> lines = all.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(first.out, lines[0] + '\n' + lines[4] + '\n');
    QVERIFY2(lines[5].startsWith("V0930  IEC61850_Variables.xml: Error row 2!! Position"), lines[5]);

    const CliResult json =
        run(tmp, {QStringLiteral("check"), QStringLiteral("Plant"), QStringLiteral("--all"),
                  QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(json.exitCode, 1);
    QStringList places;
    QList<QByteArray> texts;
    for (const QJsonValue &v : QJsonDocument::fromJson(json.out).array()) {
        const QJsonObject o = v.toObject();
        QCOMPARE(o.value(QStringLiteral("severity")).toString(), QStringLiteral("serious"));
        places << o.value(QStringLiteral("where")).toString();
        // Put together in the layout of the plain output, the JSON entries can be compared with it
        // line by line, order included.
        texts << (o.value(QStringLiteral("code")).toString() + QStringLiteral("  ")
                  + o.value(QStringLiteral("file")).toString() + QStringLiteral(": ")
                  + o.value(QStringLiteral("text")).toString())
                     .toUtf8();
    }
    QCOMPARE(places, QStringList({"IEC61850_Server_IP2", "IEC61850_Server_IP4", "IEC61850_Server_Port",
                                  "NTP_Poll_Time", "row 2: Length", "row 2: Position"}));
    QCOMPARE(texts, lines);
}

void TestCheckShow::checkSpeaksCurrentLanguage()
{
    TempWorkspace tmp;
    writeConfiguration(tmp, QStringLiteral("Plant"), QStringLiteral("102"), QStringLiteral("1438"));
    // The ¶ signs (C2 B6) enclose each text and so keep its trailing blank, which separates it
    // from the number that follows. The literal is split before Fehler because F is a hex digit
    // and would be read as part of the \xB6 escape.
    tmp.write(QStringLiteral("LANGUAGE/Deutsch.lng"),
              "\xEF\xBB\xBFSTR0929 = \xC2\xB6"
              "Fehler Zeile \xC2\xB6\r\n"
              "STR0930 = \xC2\xB6!! Position muss zwischen 0 und \xC2\xB6\r\n");
    // The language is chosen through the saved settings, not by an argument, so the run has to
    // pick it up from the workspace. The code V0930 and the file name stay untranslated.
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    ws.Settings.LanguageName = QStringLiteral("Deutsch");
    QVERIFY(Save_Setting(ws).ok);
    const CliResult r = run(tmp, {QStringLiteral("check"), QStringLiteral("Plant")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(
        r.out,
        QByteArray("V0930  IEC61850_Variables.xml: Fehler Zeile 2!! Position muss zwischen 0 und 1437\n"));
}

void TestCheckShow::checkNeverSavedConfiguration()
{
    // A new configuration has no files: its defaults lack a poll time.
    TempWorkspace tmp;
    tmp.makeConfiguration(QStringLiteral("New"));
    // The single line expected also shows that absent variable and certificate files count as no
    // failure.
    const CliResult r = run(tmp, {QStringLiteral("check"), QStringLiteral("New")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.out,
             QByteArray("V1921  ParGen.xml: Error NTP!! Poll Time must be between 0 and 10000000 seconds\n"));
}

void TestCheckShow::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("stderrPart");
    for (const char *command : {"check", "show"}) {
        const QString c = QString::fromLatin1(command);
        QTest::addRow("%s without name", command) << QStringList{c} << QByteArray("usage");
        QTest::addRow("%s two names", command)
            << QStringList{c, QStringLiteral("a"), QStringLiteral("b")} << QByteArray("usage");
        QTest::addRow("%s missing", command)
            << QStringList{c, QStringLiteral("Nowhere")} << QByteArray("Nowhere");
        // The path leads to a configuration that does exist, since usageErrors creates Plant. It
        // is refused all the same, because the argument is a name and not a path.
        QTest::addRow("%s path parts", command)
            << QStringList{c, QStringLiteral("../PROJECTS/Plant")} << QByteArray("not found");
    }
}

void TestCheckShow::usageErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, stderrPart);
    TempWorkspace tmp;
    writeConfiguration(tmp, QStringLiteral("Plant"), QStringLiteral("102"), QStringLiteral("0"));
    const CliResult r = run(tmp, args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(stderrPart), r.err.constData());
    QCOMPARE(r.out, QByteArray());
}

void TestCheckShow::brokenFileIsExit2()
{
    TempWorkspace tmp;
    writeConfiguration(tmp, QStringLiteral("Plant"), QStringLiteral("102"), QStringLiteral("0"));
    // Replaces one good file with XML cut off inside a tag. The other two stay readable, so the
    // message has to name this one, and the code must be 2, not the 1 of a failed rule.
    tmp.write(QStringLiteral("PROJECTS/Plant/TLS_Known_Cert.xml"), "<TLS_Server_Known_Cert><row");
    for (const char *command : {"check", "show"}) {
        const CliResult r = run(tmp, {QString::fromLatin1(command), QStringLiteral("Plant")});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains("TLS_Known_Cert.xml"), r.err.constData());
    }
}

void TestCheckShow::showListsFields()
{
    TempWorkspace tmp;
    writeConfiguration(tmp, QStringLiteral("Plant"), QStringLiteral("102"), QStringLiteral("7"));
    const CliResult r = run(tmp, {QStringLiteral("show"), QStringLiteral("Plant")});
    QCOMPARE(r.exitCode, 0);
    const QList<QByteArray> lines = r.out.split('\n');
    // Whole lines are compared, so nothing may follow the value. Line breaks inside a value are
    // printed as backslash sequences, which keeps each field on one line. A secret that is set
    // appears as asterisks and an empty one as nothing, so the two can be told apart.
    for (const char *expected : {"[ParGen.xml]",
                                 "IEC61850_Server_IP1=192",
                                 "IEC61850_Server_Port=102",
                                 "Eth_Conn_Secondary_DNS4=8",
                                 "Eth_Conn_DHCP_WiFi=0",
                                 "SERIAL_BAUDRATE=115200",
                                 "SERIAL_STOPBITS=1 Stop Bits",
                                 "TLS_Server_Server_Certificate=CERT\\r\\nLINE",
                                 "IEC61850_Server_Password=********",
                                 "TLS_Server_Key=********",
                                 "TLS_Server_Key_Password=",
                                 "[IEC61850_Variables.xml]",
                                 "row 1 Enable=Y",
                                 "row 2 Position=7",
                                 "row 2 MultiplicationFactor=1,5",
                                 "row 2 Mnemonic=line1\\nline2",
                                 "[TLS_Known_Cert.xml]",
                                 "row 1 Enable=N",
                                 "row 1 Certificate=PEER\\r\\nCERT",
                                 "row 1 Mnemonic=peer"})
        QVERIFY2(lines.contains(expected), expected);
    // Rows after the first blank name are not shown; secrets never are.
    QVERIFY(!r.out.contains("after blank"));
    QVERIFY(!r.out.contains("row 3 "));
    QVERIFY(!r.out.contains("s3cret"));
    QVERIFY(!r.out.contains("PRIVATEBYTES"));
    // Row 1 occurs in two lists, with 12 fields for a variable and 3 for a certificate, so a field
    // that show leaves out or prints twice changes the count.
    QCOMPARE(r.out.count("row 1 "), 12 + 3);
}

QTEST_GUILESS_MAIN(TestCheckShow)
#include "tst_check_show.moc"
