/*
 * Checks that variable rows survive export to CSV and reading back, and that faulty CSV is refused
 * with an exact message. The helpers build rows and pad them to the full list size, because the
 * reader returns a padded list and whole lists are compared. Some tests pin the exported bytes and
 * feed the export back to the reader; others give the reader hand-written files and check rows,
 * line numbers or the error. The tests share only constants, so their order does not matter.
 */
#include "core/VariableCsv.h"

#include <QStringEncoder>
#include <QtTest>

// Qt Test runs each private slot as a test and pairs it by name with its _data slot, calling it
// once per table row. Rename the two together, and keep QFETCH to the column's exact name and
// type.
class TestVariableCsv : public QObject
{
    Q_OBJECT

private slots:
    void exportedBytes();
    void roundTrip_data();
    void roundTrip();
    void formulaCells_data();
    void formulaCells();
    void readsWhatSpreadsheetsWrite_data();
    void readsWhatSpreadsheetsWrite();
    void refused_data();
    void refused();
};

namespace {

const QByteArray kHeader = "Enable,Name,Type,Length,Read Only,Position,Start Bit,Conversion,Molt. Factor,"
                           "Swap,Swap Word,Mnemonic\r\n";

// The factor 1,5 holds a comma, so each of these rows also needs quoting when the delimiter is a
// comma.
TIEC61850_Var_Row row(const QString &name, const QString &mnemonic = QString())
{
    return {"Y", name, "Int", "2", "N", "0", "", "None", "1,5", "N", "N", mnemonic};
}

// Pads with rows that are blank except for Enable, the same filler the reader returns. The
// argument must not hold more than kVariableRows rows, or rows[n] would run past the end.
QList<TIEC61850_Var_Row> fifty(const QList<TIEC61850_Var_Row> &first)
{
    TIEC61850_Var_Row reset;
    reset.Enable = "Y";
    QList<TIEC61850_Var_Row> rows(kVariableRows, reset);
    for (int n = 0; n < first.size(); ++n)
        rows[n] = first[n];
    return rows;
}

QList<TIEC61850_Var_Row> awkwardRows()
{
    return {
        {"N", "quote \"q\" and, comma; semi\ttab", "Digital (Bit)", " 1 ", "y", "1437", "7", "Int to Float",
         "-2,5E2", "Y", "", "line 1\nline 2\r\nline 3\rend"},
        row("  spaces at both ends  ", "\"\""),
        row("Grüße 温度 \U0001F600", "=1+2"),
        row("x", ""),
        row("lone CR\r", "\r"),
        // What a spreadsheet would run as a formula, and texts that start with ' anyway.
        row("=HYPERLINK(\"http://127.0.0.1\")", "@SUM(A1)"),
        row("-x", "+1+2"),
        row("'=1", "''@x"),
        row("'plain", "-3"),
    };
}

} // namespace

void TestVariableCsv::exportedBytes()
{
    // The third Name is only spaces, which ends the list: two rows are exported and "after" is
    // not.
    QList<TIEC61850_Var_Row> rows = fifty({row("a, b", "say \"hi\""), row(" c"), row("   "), row("after")});
    QCOMPARE(variablesToCsv(rows), "\xEF\xBB\xBF" + kHeader
                                       + "Y,\"a, b\",Int,2,N,0,,None,\"1,5\",N,N,\"say \"\"hi\"\"\"\r\n"
                                         "Y,\" c\",Int,2,N,0,,None,\"1,5\",N,N,\r\n");
    // With a semicolon, the commas in "a, b" and "1,5" no longer force quotes, while the leading
    // space of " c" still does.
    QCOMPARE(variablesToCsv(rows, u';'), "\xEF\xBB\xBF" + QByteArray(kHeader).replace(',', ';')
                                             + "Y;a, b;Int;2;N;0;;None;1,5;N;N;\"say \"\"hi\"\"\"\r\n"
                                               "Y;\" c\";Int;2;N;0;;None;1,5;N;N;\r\n");
    QCOMPARE(variablesToCsv(fifty({})), "\xEF\xBB\xBF" + kHeader);
}

void TestVariableCsv::roundTrip_data()
{
    QTest::addColumn<QChar>("delimiter");
    QTest::newRow("comma") << QChar(u',');
    QTest::newRow("semicolon") << QChar(u';');
    QTest::newRow("tab") << QChar(u'\t');
}

void TestVariableCsv::roundTrip()
{
    QFETCH(QChar, delimiter);
    const QList<TIEC61850_Var_Row> rows = fifty(awkwardRows());
    const QByteArray csv = variablesToCsv(rows, delimiter);
    // The delimiter is not passed on, so the reader has to find it from the text.
    const Result<CsvVariables> r = variablesFromCsv(csv);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.value.rows, rows);
    QCOMPARE(variablesToCsv(r.value.rows, delimiter), csv);
}

// A ' goes in front of a value that starts with =, @, TAB or CR, or with + or - when the whole is
// not a number. So -3 stays as it is, but -x and a lone - gain a '.
void TestVariableCsv::formulaCells_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("cell");
    // The cell is wrapped in QByteArray because QTestData stores a bare literal as a QString,
    // which would not match the column type.
    QTest::newRow("=") << "=HYPERLINK(\"http://127.0.0.1\")"
                       << QByteArray("\"'=HYPERLINK(\"\"http://127.0.0.1\"\")\"");
    QTest::newRow("@") << "@SUM(A1:A2)" << QByteArray("'@SUM(A1:A2)");
    QTest::newRow("TAB") << "\tx" << QByteArray("'\tx");
    QTest::newRow("CR") << "\rx" << QByteArray("\"'\rx\"");
    QTest::newRow("+ before a formula") << "+1+2" << QByteArray("'+1+2");
    QTest::newRow("- before text") << "-x" << QByteArray("'-x");
    QTest::newRow("- alone") << "-" << QByteArray("'-");
    QTest::newRow("negative number") << "-3" << QByteArray("-3");
    QTest::newRow("signed decimals") << "+0.25e-1" << QByteArray("+0.25e-1");
    // Two rules meet here: -2,5 counts as a number and gets no ', but its comma is the delimiter
    // and forces quotes.
    QTest::newRow("decimal comma") << "-2,5" << QByteArray("\"-2,5\"");
    QTest::newRow("= inside") << "a=b" << QByteArray("a=b");
    // Reading drops one ' before a formula, so a value that already has one needs another: '=1
    // travels as ''=1 and comes back as '=1. Without it, =1 would come back.
    QTest::newRow("' before a formula") << "'=1" << QByteArray("''=1");
    QTest::newRow("'' before a formula") << "''@x" << QByteArray("'''@x");
    // No formula follows the ', so none is added, and the reader must keep this one.
    QTest::newRow("' before text") << "'plain" << QByteArray("'plain");
    QTest::newRow("' before a number") << "'-3" << QByteArray("'-3");
    QTest::newRow("' alone") << "'" << QByteArray("'");
}

// Exported with a ' in front where a spreadsheet would run the cell; read back exactly.
void TestVariableCsv::formulaCells()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, cell);
    TIEC61850_Var_Row r = row("n", value);
    r.Conversion = value;
    const QList<TIEC61850_Var_Row> rows = fifty({r});
    const QByteArray csv = variablesToCsv(rows);
    // Cuts everything up to the header's CRLF, then the CRLF that ends the only exported row.
    const QByteArray line = csv.mid(csv.indexOf("\r\n") + 2).chopped(2);
    QCOMPARE(line, "Y,n,Int,2,N,0,," + cell + ",\"1,5\",N,N," + cell);
    const Result<CsvVariables> back = variablesFromCsv(csv);
    QVERIFY2(back.ok, qPrintable(back.error));
    QCOMPARE(back.value.rows, rows);
}

void TestVariableCsv::readsWhatSpreadsheetsWrite_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("lines");

    QTest::newRow("no BOM, LF line ends, empty rows at the end")
        << QByteArray(kHeader).replace("\r\n", "\n")
               + "Y,a,Int,2,N,0,,None,None,N,N,\n,,,,,,,,,,,\n,,,,,,,,,,,\n\n"
        << QStringList{"a"} << QList<int>{2};
    QTest::newRow("columns in another order, captions in other case")
        << QByteArray("mnemonic;NAME;Enable;Type;Length;Read Only;Position;Start Bit;Conversion;Molt. "
                      "Factor;Swap;Swap Word\r\n"
                      "m;b;Y;Int;2;N;0;;None;None;N;N\r\n")
        << QStringList{"b"} << QList<int>{2};
    QTest::newRow("quoted line breaks")
        << kHeader
               + "Y,\"two\r\nlines\",Int,2,N,0,,None,None,N,N,\"x\ny\"\r\nY,c,Int,2,N,2,,None,None,N,N,\r\n"
        << QStringList{"two\r\nlines", "c"} << QList<int>{2, 5};
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16 with BOM, tabs") << QByteArray(utf16.encode(QString::fromUtf8(
        QByteArray(kHeader).replace(',', '\t') + "Y\tÄ\tInt\t2\tN\t0\t\tNone\tNone\tN\tN\t\r\n")))
                                           << QStringList{"Ä"} << QList<int>{2};
    QTest::newRow("characters XML cannot hold left out, blank lines between rows")
        << kHeader
               + "\r\nY,\xEF\xBF\xBF"
                 "a\xEF\xBF\xBE,Int,2,N,0,,None,None,N,N,\r\n\r\n,,,,,,,,,,,\r\nY,b,Int,2,N,0,,None,None,N,N,"
                 "\r\n"
        << QStringList{"a", "b"} << QList<int>{3, 6};
}

void TestVariableCsv::readsWhatSpreadsheetsWrite()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, lines);
    const Result<CsvVariables> r = variablesFromCsv(csv);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.value.lines, lines);
    const QList<TIEC61850_Var_Row> &rows = r.value.rows;
    QCOMPARE(rows.size(), kVariableRows);
    for (int n = 0; n < names.size(); ++n)
        QCOMPARE(rows[n].Name, names[n]);
    // The row after the last named one must be filler, so a table row needs fewer names than
    // kVariableRows.
    QVERIFY(rows[names.size()].Name.isEmpty());
    QCOMPARE(rows[names.size()].Enable, QStringLiteral("Y"));
    // Only the reordered file has b first. Its Mnemonic is the first column, so finding m there
    // shows that fields are placed by caption.
    if (names.first() == u"b")
        QCOMPARE(rows[0].Mnemonic, QStringLiteral("m"));
}

void TestVariableCsv::refused_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("error");

    const QByteArray good = "Y,a,Int,2,N,0,,None,None,N,N,\r\n";
    QByteArray many = kHeader;
    for (int n = 0; n < 51; ++n)
        many += good;
    QTest::newRow("51 rows") << many << "51 rows; the list holds at most 50";
    QTest::newRow("unclosed quote") << kHeader + good + "Y,\"a,Int\r\n"
                                    << "line 3: a quoted field is not closed";
    QTest::newRow("text after a quote") << kHeader + "Y,\"a\"b,Int,2,N,0,,None,None,N,N,\r\n"
                                        << "line 2: text after a closing quote";
    QTest::newRow("too few fields") << kHeader + good + "Y,b,Int\r\n"
                                    << "line 3: 3 fields, the header has 12";
    QTest::newRow("unknown column") << QByteArray(kHeader).replace("Swap Word", "Word") + good
                                    << "line 1: unknown column \"Word\"";
    QTest::newRow("missing column") << QByteArray(kHeader).replace(",Mnemonic", "")
                                    << "line 1: no column \"Mnemonic\"";
    // This header lacks Mnemonic as well, but the repeated Name is what gets reported.
    QTest::newRow("column twice") << QByteArray(kHeader).replace("Mnemonic", "Name")
                                  << "line 1: column \"Name\" twice";
    QTest::newRow("row without Name, rows after it")
        << kHeader + good + "Y, ,Int,2,N,0,,None,None,N,N,x\r\n" + good << "row 2 (line 3) has no Name";
    QTest::newRow("not UTF-8") << kHeader
                                      + "Y,Gr\xFC\xDF"
                                        "e,Int,2,N,0,,None,None,N,N,\r\n"
                               << "the file is not UTF-8 text";
    QTest::newRow("empty file") << QByteArray() << "the file has no header row";
    QTest::newRow("too many fields") << kHeader + "Y,a,Int,2,N,0,,None,None,N,N,,,,,,,,,\r\n"
                                     << "line 2: 20 fields, the header has 12";
    // Both added captions are wrong, and the one further left is reported.
    QTest::newRow("a column too many")
        << kHeader.chopped(2) + ",Mnemonic,Extra\r\n" + good << "line 1: column \"Mnemonic\" twice";
    // Each ASCII byte is paired with a zero byte, after it for little-endian and before it for
    // big-endian.
    QByteArray le, be;
    for (char c : kHeader + good) {
        le.append(c).append('\0');
        be.append('\0').append(c);
    }
    QTest::newRow("UTF-16 LE without BOM") << le << "the file looks like UTF-16 without a byte-order mark";
    QTest::newRow("UTF-16 BE without BOM") << be << "the file looks like UTF-16 without a byte-order mark";
    // Checked as it would be stored: without the characters XML cannot hold.
    QTest::newRow("Name of U+FFFF") << kHeader + good + "Y,\xEF\xBF\xBF,Int,2,N,0,,None,None,N,N,\r\n" + good
                                    << "row 2 (line 3) has no Name";
    QTest::newRow("control character") << kHeader
                                              + "Y,a\x07"
                                                "b,Int,2,N,0,,None,None,N,N,\r\n"
                                       << "row 1 (line 2): Name holds the control character U+0007";
    QTest::newRow("NUL") << kHeader + good + "\r\nY,b,Int,2,N,0,,None,None,N,N," + QByteArray(1, '\0')
                                + "\r\n"
                         << "row 2 (line 4): Mnemonic holds the control character U+0000";
    QTest::newRow("escape in a quoted field") << kHeader + "Y,\"a\r\n\x1b[2J\",Int,2,N,0,,None,None,N,N,\r\n"
                                              << "row 1 (line 2): Name holds the control character U+001B";
}

void TestVariableCsv::refused()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    const Result<CsvVariables> r = variablesFromCsv(csv);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestVariableCsv)
#include "tst_variable_csv.moc"
