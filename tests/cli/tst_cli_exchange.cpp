/*
 * Tests the commands that carry variable lists and certificates between a configuration and files
 * of other programs, CSV for spreadsheets and PEM for certificates. Each test works in a temporary
 * workspace and compares exit codes, messages and stored files. Before a command that should be
 * refused, the stored list is read, and afterwards it is compared byte for byte; this is how the
 * tests prove that nothing was written. The library's own save and load functions prepare lists
 * and read them back.
 */
#include "CertificateFixture.h"
#include "CliFixture.h"
#include "PlatformFiles.h"

#include "core/KnownCertList.h"
#include "core/VariableCsv.h"
#include "core/VariableList.h"

#include <QProcess>
#include <QtTest>

// The spreadsheet and PEM commands: what they write, and that a refusal writes nothing.
class TestCliExchange : public QObject
{
    Q_OBJECT

private slots:
    void variablesRoundTrip_data();
    void variablesRoundTrip();
    void importRefused_data();
    void importRefused();
    void importOverTheReadLimitWritesNothing();
    void certificates();
    void parallelImportsKeepBoth();
    void exportCertsAllOrNone();
    void certificateNameWithMarkers();
};

namespace {

const QString kName = QStringLiteral("Line7");
const QString kVariables = "PROJECTS/" + kName + "/IEC61850_Variables.xml";
const QString kKnown = "PROJECTS/" + kName + "/TLS_Known_Cert.xml";

// Values that a CSV writer must quote or a reader might change: the three delimiters, quotes,
// three kinds of line break, outer spaces, non-Latin letters, a decimal comma and a text that
// looks like a formula. The rows after the third stay empty, which is why the import reports 3
// rows.
QList<TIEC61850_Var_Row> awkwardList()
{
    QList<TIEC61850_Var_Row> rows(kVariableRows);
    rows[0] = {"Y", "say \"hi\", then; go",         "Float", "4", "N", "0", "", "None", "2,5", "N",
               "N", "line 1\nline 2\r\nline 3\rend"};
    rows[1] = {"N", "  Grüße 温度  ", "Digital (Bit)", "1", "Y", "4",
               "3", "Int to Float",   "-1.5E2",        "Y", "Y", "\t=1+2"};
    // Empty cells and the word None are different values and must come back as they were.
    rows[2] = {"Y", "x", "Int", "2", "", "5", "", "None", "None", "", "", ""};
    return rows;
}

// Saves the awkward list in a new configuration and returns the bytes of the file as the reference
// for later comparisons. A failure ends the program through qFatal, since the QVERIFY macros
// cannot stand in a function that returns a value.
QByteArray stored(const TempWorkspace &tmp)
{
    const QString dir = tmp.makeConfiguration(kName);
    if (!saveVariableList(dir + "/IEC61850_Variables.xml", awkwardList()).ok)
        qFatal("cannot write the variable list");
    return tmp.read(kVariables);
}

QByteArray csvWith(const QByteArray &rows)
{
    return variablesToCsv({}) + rows;
}

} // namespace

void TestCliExchange::variablesRoundTrip_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("comma") << QStringList();
    QTest::newRow("semicolon") << QStringList{"--delimiter", ";"};
    QTest::newRow("tab") << QStringList{"--delimiter", "tab"};
}

void TestCliExchange::variablesRoundTrip()
{
    QFETCH(QStringList, options);
    TempWorkspace tmp;
    const QByteArray before = stored(tmp);
    const QString csv = tmp.filePath("list.csv");
    QCOMPARE(runIn(tmp, QStringList{"export-variables", kName, csv} + options).exitCode, 0);
    // Without a path the command prints the list, and the bytes must be the same as in the file.
    const CliResult toOut = runIn(tmp, QStringList{"export-variables", kName} + options);
    QCOMPARE(toOut.out, tmp.read("list.csv"));
    // The literal is split because the E of Enable is a hex digit and would be read as part of the
    // escape before it.
    QVERIFY(toOut.out.startsWith("\xEF\xBB\xBF"
                                 "Enable"));

    // The list is emptied first, so an import that did nothing would fail the comparison at the
    // end.
    tmp.write(kVariables, "<IEC61850_Variables/>");
    // No delimiter is passed, so the import has to find out by itself which of the three the file
    // uses.
    const CliResult imported = runIn(tmp, {"import-variables", kName, csv});
    QCOMPARE(imported.err, QByteArray());
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.out, QByteArray("IEC61850_Variables.xml: 3 rows\n"));
    QCOMPARE(tmp.read(kVariables), before);
}

void TestCliExchange::importRefused_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("error");

    // A row without a fault. The cases repeat it to move a faulty row further down or to reach the
    // row limit.
    const QByteArray good = "Y,a,Int,2,N,0,,None,None,N,N,\r\n";
    QTest::newRow("the editor's rule, with the row")
        << csvWith(good + good + "Y,c,Int,9,N,0,,None,None,N,N,\r\n") << 1
        << QByteArray("list.csv: Error row 3 (line 4)!! Length must be between 1 and 4\n");
    QTest::newRow("the line after a quoted line break and a blank line")
        << csvWith("Y,\"a\r\nb\",Int,2,N,0,,None,None,N,N,\r\n\r\nY,c,Int,9,N,0,,None,None,N,N,\r\n") << 1
        << QByteArray("list.csv: Error row 2 (line 5)!! Length must be between 1 and 4\n");
    QTest::newRow("Position of the editor's rule")
        << csvWith("Y,c,Int,1,N,1438,,None,None,N,N,\r\n") << 1
        << QByteArray("list.csv: Error row 1 (line 2)!! Position must be between 0 and 1437\n");
    QTest::newRow("a control character")
        << csvWith(good + "Y,c,Int,2,N,0,,None,None,N,N,\x1b[2J\r\n") << 1
        << QByteArray("list.csv: row 2 (line 3): Mnemonic holds the control character U+001B\n");
    QByteArray utf16;
    // mid(3) cuts off the three-byte UTF-8 mark. A zero byte after each ASCII character then makes
    // the text little-endian UTF-16.
    for (char c : csvWith(good).mid(3))
        utf16.append(c).append('\0');
    QTest::newRow("UTF-16 without a byte-order mark")
        << utf16 << 1 << QByteArray("list.csv: the file looks like UTF-16 without a byte-order mark\n");
    // Refused for its size like any other refused file, whatever the reader's text.
    QTest::newRow("9 MiB") << csvWith(QByteArray(9 << 20, '\n')) << 1 << QByteArray();
    QTest::newRow("51 rows") << csvWith(good.repeated(51)) << 1
                             << QByteArray("list.csv: 51 rows; the list holds at most 50\n");
    // A null array means that the file is not created at all. A missing file gives exit code 2,
    // refused contents give 1.
    QTest::newRow("no file") << QByteArray() << 2 << QByteArray();
}

void TestCliExchange::importRefused()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, error);
    TempWorkspace tmp;
    const QByteArray before = stored(tmp);
    if (!csv.isNull())
        tmp.write("list.csv", csv);
    const CliResult r = runIn(tmp, {"import-variables", kName, tmp.filePath("list.csv")});
    QCOMPARE(r.exitCode, exitCode);
    // The message carries the full path of the CSV file, which changes from run to run, so the
    // workspace part is cut out of a copy. An empty expected text leaves the wording open.
    if (!error.isEmpty())
        QCOMPARE(QByteArray(r.err).replace(tmp.path().toUtf8() + '/', ""), error);
    QCOMPARE(tmp.read(kVariables), before);
}

// A list that would be written over the readers' limit (each "&" takes five bytes
// in XML) would leave the configuration unreadable: it is refused before writing.
void TestCliExchange::importOverTheReadLimitWritesNothing()
{
    TempWorkspace tmp;
    const QByteArray before = stored(tmp);
    // Two such rows are about 1.8 million bytes of CSV, but their ampersands alone take 2 * 900000
    // * 5 = 9000000 bytes in XML, more than 8388608. One row would still fit.
    const QByteArray row = "Y,a,Int,2,N,0,,None,None,N,N," + QByteArray(900000, '&') + "\r\n";
    const QByteArray csv = csvWith(row + QByteArray(row).replace(",a,", ",b,"));
    // Makes sure that the refusal is about the XML to be written and not about the size of the CSV
    // file.
    QVERIFY(csv.size() < 8 << 20);
    tmp.write("list.csv", csv);
    const CliResult r = runIn(tmp, {"import-variables", kName, tmp.filePath("list.csv")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(
        r.err.startsWith("IEC61850_Variables.xml would have ")
            && r.err.endsWith(" bytes, more than the 8388608 bytes the tool reads; nothing was written\n"),
        r.err.constData());
    QCOMPARE(tmp.read(kVariables), before);
    // Compiling reads the configuration again and so shows that the old list is still usable.
    QCOMPARE(runIn(tmp, {"compile", kName}).exitCode, 0);
}

void TestCliExchange::certificates()
{
    TestCertificates certs;
    MAKE_TEST_CERTIFICATES(certs);
    TempWorkspace tmp;
    tmp.makeConfiguration(kName);
    // Two certificates in one file, with text around them as openssl leaves it.
    tmp.write("chain.pem", "Bag Attributes\n" + certs.text("server.pem").toUtf8() + "\r\n"
                               + certs.text("root.pem").toUtf8());
    // Rows are filled in the order of the arguments and, within a file, of its blocks: two from
    // the chain, then the weak one.
    const CliResult added =
        runIn(tmp, {"import-cert", kName, tmp.filePath("chain.pem"), certs.path("weak.pem")});
    QCOMPARE(added.err, QByteArray());
    QCOMPARE(added.out,
             QByteArray("TLS_Known_Cert.xml: row 1: Test Server\nTLS_Known_Cert.xml: row 2: Test Root\n"
                        "TLS_Known_Cert.xml: row 3: Weak\n"));
    const QByteArray list = tmp.read(kKnown);

    // Each error is the end of a message, because some messages begin with a temporary path. The
    // table holds only the paths, so two of the files can be written after it, as long as they
    // exist before the loop.
    struct
    {
        QStringList files;
        const char *error;
    } refusals[] = {
        {{certs.path("root.pem")}, "certificate \"Test Root\" is already in row 2\n"},
        {{certs.path("ec.pem"), certs.path("ec.pem")}, "certificate \"EC Server\" is already in row 4\n"},
        {{certs.path("server.key")}, "server.key: block 1 is a PRIVATE KEY, not a certificate\n"},
        {{tmp.filePath("chain.pem"), certs.path("ec.key")},
         "ec.key: block 1 is a PRIVATE KEY, not a certificate\n"},
        {{certs.path("broken-key.pem")}, "broken-key.pem: block 1 is not a readable certificate\n"},
        {{tmp.filePath("typo.pem")}, "typo.pem: block 1 begins as CERTIFICATE but ends as CERTIFICAT\n"},
        // Decoding stops past the free rows: the unreadable last block is never decoded.
        {{tmp.filePath("many.pem")}, "; 21 more would pass the limit of 10\n"},
    };
    // Three rows are taken and seven are free. Twenty copies and the unreadable block make the 21
    // in the expected message.
    tmp.write("many.pem", certs.text("ec-weak.pem").repeated(20).toUtf8()
                              + "-----BEGIN CERTIFICATE-----\nbm90IERFUg==\n-----END CERTIFICATE-----\n");
    // A mistyped END line must not take the key behind it into the list.
    tmp.write("typo.pem", certs.text("ec.pem").replace("END CERTIFICATE", "END CERTIFICAT").toUtf8()
                              + certs.text("ec.key").toUtf8());
    // A file given twice meets itself: its first copy would take row 4, the second is then a
    // duplicate, and neither is stored. The chain followed by a key reports the key, although the
    // chain's certificates are already listed, so the files are read before duplicates are
    // reported.
    for (const auto &r : refusals) {
        const CliResult refused = runIn(tmp, QStringList{"import-cert", kName} + r.files);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.endsWith(r.error), refused.err);
        QCOMPARE(tmp.read(kKnown), list);
    }
    QStringList three;
    for (const char *name : {"ec.pem", "ec-weak.pem", "other-root.pem"})
        three.append(certs.path(name));
    // The mnemonic goes to the whole batch, so rows 4 to 6 are called peer. Row 6 is checked next,
    // row 4 by its file name in the export.
    QCOMPARE(runIn(tmp, QStringList{"import-cert", kName, "--mnemonic", "peer"} + three).exitCode, 0);
    QList<TKnown_Cert_Row> rows;
    QVERIFY(loadKnownCertList(tmp.filePath(kKnown), rows).ok);
    QCOMPARE(rows[5].Mnemonic, QStringLiteral("peer"));
    QCOMPARE(rows[5].Certificate, certs.text("other-root.pem"));
    QVERIFY(rows[5].Enable);
    // Four more texts fill the list; a disabled row counts and is exported too.
    rows[3].Enable = false;
    // Indexes 6 to 9 are rows 7 to 10. Their texts are no certificates, so the export must write
    // what is stored without having to decode it.
    for (int n = 6; n < 10; ++n)
        rows[n] = {true, "not a certificate " + QString::number(n), QString()};
    QVERIFY(saveKnownCertList(tmp.filePath(kKnown), rows).ok);
    const QByteArray full = tmp.read(kKnown);
    // Both certificates of the chain are already in rows 1 and 2, yet the limit is what gets
    // reported: 10 + 2 is more than 10.
    const CliResult eleventh = runIn(tmp, {"import-cert", kName, tmp.filePath("chain.pem")});
    QCOMPARE(eleventh.exitCode, 1);
    QCOMPARE(eleventh.err, QByteArray("the list holds 10 certificates; 2 more would pass the limit of 10\n"));
    QCOMPARE(tmp.read(kKnown), full);

    // The folder out/pem does not exist yet, so the command has to create both levels.
    const CliResult exported = runIn(tmp, {"export-certs", kName, tmp.filePath("out/pem")});
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(exported.out.count('\n'), 10);
    // A file name is the row number in two digits and the row's name, with the space turned into
    // an underscore. Row 10 has no mnemonic and becomes 10.pem.
    QCOMPARE(tmp.read("out/pem/01-Test_Server.pem"), certs.text("server.pem").toUtf8());
    QCOMPARE(tmp.read("out/pem/04-peer.pem"), certs.text("ec.pem").toUtf8());
    QCOMPARE(tmp.read("out/pem/10.pem"), QByteArray("not a certificate 9"));
}

// Two imports into one list at once, for a fixed number of rounds: the second
// waits for the first and builds on its result, so both certificates stay.
void TestCliExchange::parallelImportsKeepBoth()
{
    TestCertificates certs;
    MAKE_TEST_CERTIFICATES(certs);
    TempWorkspace tmp;
    tmp.makeConfiguration(kName);
    for (int round = 0; round < 8; ++round) {
        // Each round starts from an empty list; otherwise the second round would be refused for
        // duplicates.
        QVERIFY(saveKnownCertList(tmp.filePath(kKnown), {}).ok);
        QProcess a, b;
        a.start(QStringLiteral(CONFIGURATOR_CLI_EXE),
                {"--workspace", tmp.path(), "import-cert", kName, certs.path("ec.pem")});
        b.start(QStringLiteral(CONFIGURATOR_CLI_EXE),
                {"--workspace", tmp.path(), "import-cert", kName, certs.path("other-root.pem")});
        // Both processes are started before either is waited for, so that they can overlap.
        QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
        QCOMPARE(a.exitCode() + b.exitCode(), 0);
        const QByteArray outs = a.readAllStandardOutput() + b.readAllStandardOutput();
        // Either process may come first. If both answered row 1, both would have read the empty
        // list, and the later write would drop the earlier certificate.
        QVERIFY2(outs.contains("row 1: ") && outs.contains("row 2: "), outs);
        QList<TKnown_Cert_Row> rows;
        QVERIFY(loadKnownCertList(tmp.filePath(kKnown), rows).ok);
        QStringList kept;
        for (const TKnown_Cert_Row &r : rows)
            kept.append(r.Certificate);
        QVERIFY2(kept.contains(certs.text("ec.pem")) && kept.contains(certs.text("other-root.pem")),
                 qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY(!QFileInfo::exists(tmp.filePath("PROJECTS/" + kName + "/.configuration.lock")));
    }
}

// A target that cannot be written is found before any file is: all files or none.
void TestCliExchange::exportCertsAllOrNone()
{
    TempWorkspace tmp;
    tmp.makeConfiguration(kName);
    QVERIFY(saveKnownCertList(tmp.filePath(kKnown),
                              {{true, "one", "a"}, {true, "two", "b"}, {true, "three", "c"}})
                .ok);
    // A folder with the name of the third file blocks that target. The first two could be written,
    // so a command that checked each file just before writing it would leave them behind.
    QVERIFY(QDir().mkpath(tmp.filePath("out/03-c.pem")));
    const CliResult refused = runIn(tmp, {"export-certs", kName, tmp.filePath("out")});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY2(refused.err.contains("03-c.pem: is not a regular file"), refused.err);
    // Hidden entries are listed too, so that a leftover temporary file with such a name would be
    // seen.
    QCOMPARE(QDir(tmp.filePath("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"03-c.pem"});
    QVERIFY(QDir(tmp.filePath("out/03-c.pem")).removeRecursively());
    // A link the user names is followed: it was there before the command started.
    QString why;
    if (!makeSymbolicLink(tmp.filePath("out"), tmp.filePath("named"), &why))
        QSKIP(qPrintable(why));
    // The output shows the path as the user gave it, through the link, while the files land in the
    // folder it points to.
    const CliResult written = runIn(tmp, {"export-certs", kName, tmp.filePath("named")});
    QCOMPARE(written.exitCode, 0);
    QVERIFY2(written.out.startsWith(QFile::encodeName(tmp.filePath("named/01-a.pem"))), written.out);
    QCOMPARE(tmp.read("out/03-c.pem"), QByteArray("three"));
}

// A common name is a value, not a template: "%1" in it stays as it is.
void TestCliExchange::certificateNameWithMarkers()
{
    TestCertificates certs;
    MAKE_TEST_CERTIFICATES(certs);
    TempWorkspace tmp;
    tmp.makeConfiguration(kName);
    const QString pem = tmp.filePath("marked.pem");
    QProcess openssl;
    // The name holds two markers. If a message were built with chained QString::arg calls, a later
    // argument could fill a marker inside the name. The test needs an openssl program on the path:
    // without it the wait fails, and so does the test.
    openssl.start("openssl", {"req", "-x509", "-nodes", "-days", "30", "-newkey", "ec", "-pkeyopt",
                              "ec_paramgen_curve:P-256", "-subj", "/CN=%2 at %1", "-keyout",
                              tmp.filePath("marked.key"), "-out", pem});
    QVERIFY(openssl.waitForFinished(30000));
    QCOMPARE(openssl.exitCode(), 0);
    const CliResult added = runIn(tmp, {"import-cert", kName, pem});
    QCOMPARE(added.out, QByteArray("TLS_Known_Cert.xml: row 1: %2 at %1\n"));
    // The second import puts the same name through the other message, the refusal.
    const CliResult again = runIn(tmp, {"import-cert", kName, pem});
    QCOMPARE(again.exitCode, 1);
    QCOMPARE(again.err, QByteArray("certificate \"%2 at %1\" is already in row 1\n"));
}

QTEST_GUILESS_MAIN(TestCliExchange)
#include "tst_cli_exchange.moc"
