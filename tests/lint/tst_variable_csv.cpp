#include "core/VariableCsv.h"

#include <QStringEncoder>
#include <QtTest>

class TestVariableCsv : public QObject
{
    Q_OBJECT

private slots:
    void exportedBytes();
    void roundTrip_data();
    void roundTrip();
    void readsWhatSpreadsheetsWrite_data();
    void readsWhatSpreadsheetsWrite();
    void refused_data();
    void refused();
};

namespace {

const QByteArray kHeader = "Enable,Name,Type,Length,Read Only,Position,Start Bit,Conversion,Molt. Factor,"
                           "Swap,Swap Word,Mnemonic\r\n";

TIEC61850_Var_Row row(const QString &name, const QString &mnemonic = QString())
{
    return {"Y", name, "Int", "2", "N", "0", "", "None", "1,5", "N", "N", mnemonic};
}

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
    };
}

} // namespace

void TestVariableCsv::exportedBytes()
{
    QList<TIEC61850_Var_Row> rows = fifty({row("a, b", "say \"hi\""), row(" c"), row("   "), row("after")});
    QCOMPARE(variablesToCsv(rows),
             "\xEF\xBB\xBF" + kHeader
                 + "Y,\"a, b\",Int,2,N,0,,None,\"1,5\",N,N,\"say \"\"hi\"\"\"\r\n"
                   "Y,\" c\",Int,2,N,0,,None,\"1,5\",N,N,\r\n");
    QCOMPARE(variablesToCsv(rows, u';'),
             "\xEF\xBB\xBF" + QByteArray(kHeader).replace(',', ';')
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
    QList<TIEC61850_Var_Row> back;
    const FileResult r = variablesFromCsv(csv, back);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(back, rows);
    QCOMPARE(variablesToCsv(back, delimiter), csv);
}

void TestVariableCsv::readsWhatSpreadsheetsWrite_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("no BOM, LF line ends, empty rows at the end")
        << QByteArray(kHeader).replace("\r\n", "\n") + "Y,a,Int,2,N,0,,None,None,N,N,\n,,,,,,,,,,,\n,,,,,,,,,,,\n\n"
        << QStringList{"a"};
    QTest::newRow("columns in another order, captions in other case")
        << QByteArray("mnemonic;NAME;Enable;Type;Length;Read Only;Position;Start Bit;Conversion;Molt. Factor;Swap;Swap Word\r\n"
                      "m;b;Y;Int;2;N;0;;None;None;N;N\r\n")
        << QStringList{"b"};
    QTest::newRow("quoted line breaks")
        << kHeader + "Y,\"two\r\nlines\",Int,2,N,0,,None,None,N,N,\"x\ny\"\r\nY,c,Int,2,N,2,,None,None,N,N,\r\n"
        << QStringList{"two\r\nlines", "c"};
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("UTF-16 with BOM, tabs")
        << QByteArray(utf16.encode(QString::fromUtf8(QByteArray(kHeader).replace(',', '\t')
                                                     + "Y\tÄ\tInt\t2\tN\t0\t\tNone\tNone\tN\tN\t\r\n")))
        << QStringList{"Ä"};
}

void TestVariableCsv::readsWhatSpreadsheetsWrite()
{
    QFETCH(QByteArray, csv);
    QFETCH(QStringList, names);
    QList<TIEC61850_Var_Row> rows;
    const FileResult r = variablesFromCsv(csv, rows);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(rows.size(), kVariableRows);
    for (int n = 0; n < names.size(); ++n)
        QCOMPARE(rows[n].Name, names[n]);
    QVERIFY(rows[names.size()].Name.isEmpty());
    QCOMPARE(rows[names.size()].Enable, QStringLiteral("Y"));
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
    QTest::newRow("unclosed quote") << kHeader + good + "Y,\"a,Int\r\n" << "line 3: a quoted field is not closed";
    QTest::newRow("text after a quote") << kHeader + "Y,\"a\"b,Int,2,N,0,,None,None,N,N,\r\n"
                                        << "line 2: text after a closing quote";
    QTest::newRow("too few fields") << kHeader + good + "Y,b,Int\r\n" << "line 3: 3 fields, the header has 12";
    QTest::newRow("unknown column") << QByteArray(kHeader).replace("Swap Word", "Word") + good
                                    << "line 1: unknown column \"Word\"";
    QTest::newRow("missing column") << QByteArray(kHeader).replace(",Mnemonic", "") << "line 1: no column \"Mnemonic\"";
    QTest::newRow("column twice") << QByteArray(kHeader).replace("Mnemonic", "Name") << "line 1: column \"Name\" twice";
    QTest::newRow("row without Name, rows after it") << kHeader + good + "Y, ,Int,2,N,0,,None,None,N,N,x\r\n" + good
                                                     << "row 2 (line 3) has no Name";
    QTest::newRow("not UTF-8") << kHeader + "Y,Gr\xFC\xDF" "e,Int,2,N,0,,None,None,N,N,\r\n"
                               << "the file is not UTF-8 text";
    QTest::newRow("empty file") << QByteArray() << "the file has no header row";
}

void TestVariableCsv::refused()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, error);
    QList<TIEC61850_Var_Row> rows = fifty({row("kept")});
    const QList<TIEC61850_Var_Row> before = rows;
    const FileResult r = variablesFromCsv(csv, rows);
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
    QCOMPARE(rows, before);
}

QTEST_GUILESS_MAIN(TestVariableCsv)
#include "tst_variable_csv.moc"
