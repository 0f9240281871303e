/*
 * Exercises loading, saving and checking of two fixed-length tables, variables and known
 * certificates, plus float parsing and the detection of files changed by another program. Most
 * list tests put bytes or rows into a fresh TempWorkspace, load or save them, and compare the rows
 * or bytes that result. The rule test instead changes a valid row and checks the message number
 * and row that Controllo_dati reports. Functions ending in _data feed their namesake, which runs
 * once per data row. The number tests change the process-wide default QLocale, so cleanup has to
 * put it back.
 */
#include "core/Configuration.h"
#include "core/KnownCertList.h"
#include "core/Workspace.h"
#include "core/VariableList.h"
#include "TestSupport.h"
#include "text/TextTable.h"

#include <QHash>
#include <QLocale>
#include <QTest>

namespace {

// Values are matched to fields by position, in the order the saved attributes have: Enable, Name,
// Type, Length, ReadOnly, Position, StartBit, Conversion, MultiplicationFactor, Swap, SwapWord,
// Mnemonic. All are strings, so a field moved in the struct shifts values here without a compile
// error.
TIEC61850_Var_Row validRow(const QString &name)
{
    return {QStringLiteral("Y"),
            name,
            QStringLiteral("Int"),
            QStringLiteral("2"),
            QStringLiteral("N"),
            QStringLiteral("10"),
            QString(),
            QStringLiteral("None"),
            QStringLiteral("None"),
            QStringLiteral("N"),
            QStringLiteral("N"),
            QStringLiteral("m")};
}

// Lets a data row choose the field to change by name, through pointers to members. ReadOnly,
// StartBit, Swap and SwapWord need an entry here before a rule test can use them.
void setField(TIEC61850_Var_Row &r, const QString &name, const QString &value)
{
    using R = TIEC61850_Var_Row;
    static const QHash<QString, QString R::*> fields = {
        {QStringLiteral("Enable"), &R::Enable},
        {QStringLiteral("Name"), &R::Name},
        {QStringLiteral("Type"), &R::Type},
        {QStringLiteral("Length"), &R::Length},
        {QStringLiteral("Position"), &R::Position},
        {QStringLiteral("Conversion"), &R::Conversion},
        {QStringLiteral("MultiplicationFactor"), &R::MultiplicationFactor},
        {QStringLiteral("Mnemonic"), &R::Mnemonic},
    };
    // On an unknown name QVERIFY records the failure and returns from setField only, so the
    // calling test goes on. It must come before the assignment, because fields.value would give a
    // null member pointer for a missing key.
    QVERIFY(fields.contains(name));
    r.*fields.value(name) = value;
}

// The content expected of a list no file has filled. Tests also use it as a base, because its
// blank names end the list after the rows they fill in.
QList<TIEC61850_Var_Row> emptyRows()
{
    TIEC61850_Var_Row r;
    r.Enable = QStringLiteral("Y");
    return QList<TIEC61850_Var_Row>(kVariableRows, r);
}

// Mnemonic carries the row number from 1, so the last row kept tells where loading stopped.
QByteArray rowsXml(const char *root, int count, const QByteArray &attributes)
{
    QByteArray xml = QByteArray("<") + root + ">";
    for (int i = 1; i <= count; ++i)
        xml += "<row " + attributes + " Mnemonic=\"" + QByteArray::number(i) + "\"/>";
    return xml + "</" + root + ">";
}

} // namespace

Q_DECLARE_METATYPE(TKnown_Cert_Row)

class TestLists : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each of its data rows, also when a check
    // failed. Without it, later tests would run under the locale decimalSeparator or strToFloat
    // set last.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void variablesNoFile();
    void variablesMissingAttributes();
    void variablesRowLimit();
    void variablesSaveStopsAtBlankName_data();
    void variablesSaveStopsAtBlankName();
    void variablesRoundTrip_data();
    void variablesRoundTrip();
    void variablesBrokenFile();
    void variableRules_data();
    void variableRules();
    void variableMessages_data();
    void variableMessages();

    void certsLoad_data();
    void certsLoad();
    void certsRowLimit();
    void certsSaveStopsAtBlankCertificate();
    void certsRoundTrip_data();
    void certsRoundTrip();
    void certsBrokenFile();
    void changedOnDiskByContent_data();
    void changedOnDiskByContent();

    void decimalSeparator_data();
    void decimalSeparator();
    void strToFloat_data();
    void strToFloat();
};

void TestLists::variablesNoFile()
{
    TempWorkspace tmp;
    // The stale row shows that the list is replaced, not extended; a file that does not exist
    // counts as success.
    QList<TIEC61850_Var_Row> rows{validRow(QStringLiteral("stale"))};
    QVERIFY(loadVariableList(tmp.filePath(QStringLiteral("none.xml")), rows).ok);
    QCOMPARE(rows, emptyRows());
}

void TestLists::variablesMissingAttributes()
{
    TempWorkspace tmp;
    tmp.write(QStringLiteral("v.xml"), "<Anything><row Name=\"a\" Type=\"Float\"/><other Enable=\"N\" "
                                       "ReadOnly=\"\" Swap=\"Y\"/></Anything>");
    QList<TIEC61850_Var_Row> rows;
    QVERIFY(loadVariableList(tmp.filePath(QStringLiteral("v.xml")), rows).ok);
    QCOMPARE(rows.size(), kVariableRows);
    // A row read from a file gets Y for a missing Enable and N for a missing ReadOnly, Swap or
    // SwapWord; other missing attributes stay empty.
    const TIEC61850_Var_Row first{QStringLiteral("Y"),
                                  QStringLiteral("a"),
                                  QStringLiteral("Float"),
                                  {},
                                  QStringLiteral("N"),
                                  {},
                                  {},
                                  {},
                                  {},
                                  QStringLiteral("N"),
                                  QStringLiteral("N"),
                                  {}};
    QCOMPARE(rows[0], first);
    // Element names are not checked; present attributes keep their text, even empty.
    QCOMPARE(rows[1].Enable, QStringLiteral("N"));
    QCOMPARE(rows[1].ReadOnly, QString());
    QCOMPARE(rows[1].Swap, QStringLiteral("Y"));
    QCOMPARE(rows[1].SwapWord, QStringLiteral("N"));
    // Rows the file does not reach are reset, not given the attribute fallbacks.
    QCOMPARE(rows[2], emptyRows()[2]);
}

void TestLists::variablesRowLimit()
{
    TempWorkspace tmp;
    const QString path = tmp.filePath(QStringLiteral("v.xml"));
    // Sixty rows are more than the table holds. The last one kept has Mnemonic 50, so rows 51 to
    // 60 are dropped without an error.
    tmp.write(QStringLiteral("v.xml"), rowsXml("IEC61850_Variables", 60, "Name=\"v\""));
    QList<TIEC61850_Var_Row> rows;
    QVERIFY(loadVariableList(path, rows).ok);
    QCOMPARE(rows.size(), kVariableRows);
    QCOMPARE(rows.last().Mnemonic, QStringLiteral("50"));

    QVERIFY(saveVariableList(path, rows).ok);
    QVERIFY(loadVariableList(path, rows).ok);
    QCOMPARE(tmp.read(QStringLiteral("v.xml")).count("<row "), kVariableRows);
}

void TestLists::variablesSaveStopsAtBlankName_data()
{
    QTest::addColumn<QString>("blankName");
    QTest::newRow("empty") << QString();
    QTest::newRow("spaces") << QStringLiteral("   ");
    QTest::newRow("tab, CR and NUL") << QStringLiteral("\t\r") + QChar(0);
}

void TestLists::variablesSaveStopsAtBlankName()
{
    QFETCH(QString, blankName);
    TempWorkspace tmp;
    QList<TIEC61850_Var_Row> rows = emptyRows();
    rows[0] = validRow(QStringLiteral("a"));
    rows[1] = validRow(QStringLiteral("b"));
    rows[1].Enable = QStringLiteral("N");
    rows[2] = validRow(blankName);
    // Complete in itself, but lost on save because it comes after the blank name; the disabled row
    // b is still written.
    rows[3] = validRow(QStringLiteral("d"));
    const QString path = tmp.filePath(QStringLiteral("v.xml"));
    QVERIFY(saveVariableList(path, rows).ok);
    const QByteArray bytes = tmp.read(QStringLiteral("v.xml"));
    // The byte comparison fixes the attribute order, an empty StartBit that is written rather than
    // left out, rows without line breaks between them, and the version comment with CRLF after the
    // root.
    QCOMPARE(
        bytes,
        QByteArray("<IEC61850_Variables>"
                   "<row Enable=\"Y\" Name=\"a\" Type=\"Int\" Length=\"2\" ReadOnly=\"N\" Position=\"10\" "
                   "StartBit=\"\" Conversion=\"None\" MultiplicationFactor=\"None\" Swap=\"N\" "
                   "SwapWord=\"N\" Mnemonic=\"m\"/>"
                   "<row Enable=\"N\" Name=\"b\" Type=\"Int\" Length=\"2\" ReadOnly=\"N\" Position=\"10\" "
                   "StartBit=\"\" Conversion=\"None\" MultiplicationFactor=\"None\" Swap=\"N\" "
                   "SwapWord=\"N\" Mnemonic=\"m\"/>"
                   "</IEC61850_Variables>\r\n<!--SW_VERSION = 1.003-->\r\n"));
    QList<TIEC61850_Var_Row> back;
    QVERIFY(loadVariableList(path, back).ok);
    QCOMPARE(back[1], rows[1]);
    QCOMPARE(back[2], emptyRows()[2]);
}

void TestLists::variablesRoundTrip_data()
{
    // XML parsers turn raw tabs and line ends in an attribute value into spaces, so the crlf and
    // tabs rows survive only if the writer stores those characters as references.
    QTest::addColumn<QString>("text");
    QTest::newRow("blanks only") << QStringLiteral("   ");
    QTest::newRow("crlf") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("tabs") << QStringLiteral("\ta\tb\t");
    QTest::newRow("non-ascii") << QStringLiteral("Größe ĉ € 日本 \U0001F600");
    QTest::newRow("xml specials") << QStringLiteral("<&>\"' &amp; ]]>");
    // A save has to write empty attributes too: if Enable or Swap were left out, loading would
    // bring back Y or N instead of empty text.
    QTest::newRow("empty") << QString();
}

void TestLists::variablesRoundTrip()
{
    QFETCH(QString, text);
    QList<TIEC61850_Var_Row> rows = emptyRows();
    for (int i = 0; i < 3; ++i) {
        TIEC61850_Var_Row &r = rows[i];
        for (QString *s : {&r.Enable, &r.Type, &r.Length, &r.ReadOnly, &r.Position, &r.StartBit,
                           &r.Conversion, &r.MultiplicationFactor, &r.Swap, &r.SwapWord, &r.Mnemonic})
            *s = text;
        // The name needs a visible part, since a blank one would end the save: with the
        // blanks-only text, the first row is still called n0. The spaces around it show that names
        // are stored untrimmed.
        r.Name = QStringLiteral(" n%1 ").arg(i) + text;
    }
    TempWorkspace tmp;
    const QString path = tmp.filePath(QStringLiteral("v.xml"));
    QVERIFY(saveVariableList(path, rows).ok);
    QList<TIEC61850_Var_Row> back;
    QVERIFY(loadVariableList(path, back).ok);
    QCOMPARE(back, rows);
}

void TestLists::variablesBrokenFile()
{
    TempWorkspace tmp;
    // The row is well formed but the root is never closed. The load must not hand over what it
    // read so far: the list ends up reset, neither stale nor half filled.
    tmp.write(QStringLiteral("v.xml"), "<IEC61850_Variables><row Name=\"a\"/>");
    QList<TIEC61850_Var_Row> rows{validRow(QStringLiteral("stale"))};
    const FileResult r = loadVariableList(tmp.filePath(QStringLiteral("v.xml")), rows);
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains(QStringLiteral("v.xml")));
    QCOMPARE(rows, emptyRows());

    // Here v.xml is a plain file used as if it were a folder, so nothing can be created beneath
    // it.
    const FileResult w = saveVariableList(tmp.filePath(QStringLiteral("v.xml/x.xml")), rows);
    QVERIFY(!w.ok);
    QVERIFY(!w.error.isEmpty());
}

void TestLists::variableRules_data()
{
    // Rows count from 1. A case that passes has message -1 and failingRow 0, the values of a
    // successful ValidationResult.
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("failingRow");

    auto row = [](const char *tag, int r, const char *field, const char *value, int message, int failingRow) {
        QTest::newRow(tag) << r << QString::fromLatin1(field) << QString::fromUtf8(value) << message
                           << failingRow;
    };
    row("valid", 1, "Mnemonic", "x", -1, 0);
    row("length 0", 4, "Length", "0", 941, 4);
    row("length 5", 4, "Length", "5", 941, 4);
    row("length word", 4, "Length", "abc", 941, 4);
    row("length empty", 1, "Length", "", 941, 1);
    row("length 1", 1, "Length", "1", -1, 0);
    row("length 4", 1, "Length", "4", -1, 0);
    row("position 1438", 2, "Position", "1438", 930, 2);
    row("position -1", 2, "Position", "-1", 930, 2);
    row("position 1437", 2, "Position", "1437", -1, 0);
    row("position 0", 2, "Position", "0", -1, 0);
    // validRow leaves StartBit empty, which Int allows; changing the type alone makes it required.
    row("digital without start bit", 3, "Type", "Digital (Bit)", 938, 3);
    // Empty text, spaces, tab and carriage return all count as blank. The ideographic space does
    // not, so that conversion passes although it looks empty.
    row("conversion empty", 1, "Conversion", "", 939, 1);
    row("conversion blanks", 1, "Conversion", "  ", 939, 1);
    row("conversion tab and CR", 1, "Conversion", "\t\r", 939, 1);
    row("conversion ideographic space", 1, "Conversion", "\u3000", -1, 0);
    // None, none and NONE are accepted, also with spaces around them. A no-break space is not
    // trimmed, so this text is neither the word nor a number.
    row("factor none with no-break space", 1, "MultiplicationFactor", "NONE\u00A0", 940, 1);
    row("factor none lower", 1, "MultiplicationFactor", "none", -1, 0);
    row("factor none padded", 1, "MultiplicationFactor", " NONE ", -1, 0);
    row("factor comma", 1, "MultiplicationFactor", "1,5", -1, 0);
    row("factor point", 1, "MultiplicationFactor", "1.5", -1, 0);
    row("factor negative", 1, "MultiplicationFactor", "-3", -1, 0);
    row("factor exponent", 1, "MultiplicationFactor", "2E2", -1, 0);
    row("factor empty", 1, "MultiplicationFactor", "", 940, 1);
    row("factor word", 1, "MultiplicationFactor", "x", 940, 1);
    row("factor thousands", 1, "MultiplicationFactor", "1,000.5", 940, 1);
    // Too small and too large differ: 1E-330 underflows to zero and passes, while 1E39 exceeds the
    // largest float, about 3.4E38, and is refused.
    row("factor below a double's range", 1, "MultiplicationFactor", "1E-330", -1, 0);
    row("factor above a float's range", 1, "MultiplicationFactor", "1E39", 940, 1);
    // For the Enable and Name cases variableRules also puts Length 9 and Position 5000 into the
    // row, so a pass means the row was not checked. A padded Y still turns checking on; N, empty
    // text and a small y do not.
    row("disabled row not checked", 2, "Enable", "N", -1, 0);
    row("empty enable skips", 2, "Enable", "", -1, 0);
    // Both Length and Position are wrong in this row; 941 shows that Length is checked first.
    row("padded enable checked", 2, "Enable", " Y ", 941, 2);
    row("lower enable skips", 2, "Enable", "y", -1, 0);
    row("blank name ends list", 2, "Name", "  ", -1, 0);
}

void TestLists::variableRules()
{
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, message);
    QFETCH(int, failingRow);

    QList<TIEC61850_Var_Row> rows = emptyRows();
    for (int i = 0; i < 4; ++i)
        rows[i] = validRow(QStringLiteral("v%1").arg(i));
    // Rows that check skipping also carry values no enabled row may hold.
    TIEC61850_Var_Row &r = rows[row - 1];
    // r refers into rows, so changes made through it reach the list that Controllo_dati gets.
    if (field == u"Enable" || field == u"Name") {
        r.Length = QStringLiteral("9");
        r.Position = QStringLiteral("5000");
    }
    setField(r, field, value);
    const ValidationResult result = Controllo_dati(rows);
    QCOMPARE(result.ok, message < 0);
    QCOMPARE(result.messageIndex, message);
    QCOMPARE(result.row, failingRow);
}

void TestLists::variableMessages_data()
{
    // A result with a row above 0 is worded with that number, as in Error row 4. Message 437 comes
    // with row 0 and names the server instead.
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::newRow("length") << 941 << 4 << QStringLiteral("Error row 4!! Length must be between 1 and 4");
    QTest::newRow("position") << 930 << 2
                              << QStringLiteral("Error row 2!! Position must be between 0 and 1437");
    QTest::newRow("start bit") << 938 << 12 << QStringLiteral("Error row 12!! Start Bit must be Selected ");
    QTest::newRow("factor") << 940 << 50
                            << QStringLiteral("Error row 50!! Molt. Factor must be a valid Float");
    QTest::newRow("not a row")
        << 437 << 0
        << QStringLiteral(
               "Error IEC61850 Server!! Port must be between 0 and 65535, and different from 10000");
}

void TestLists::variableMessages()
{
    QFETCH(int, message);
    QFETCH(int, row);
    QFETCH(QString, expected);
    TextTable texts;
    texts.Build_Default_Texts();
    QCOMPARE(validationMessage(texts, ValidationResult::fail(message, row)), expected);
    QCOMPARE(validationMessage(texts, ValidationResult::pass()), QString());
}

void TestLists::certsLoad_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<TKnown_Cert_Row>("expected");
    auto row = [](const char *tag, const char *attributes, bool enable, const char *cert,
                  const char *mnemonic) {
        QTest::newRow(tag) << QByteArray(attributes)
                           << TKnown_Cert_Row{enable, QString::fromUtf8(cert), QString::fromUtf8(mnemonic)};
    };
    row("all present", "Enable=\"Y\" Certificate=\"c\" Mnemonic=\"m\"", true, "c", "m");
    // Only the exact text N switches a certificate off. The other texts tried here, even 0 and a
    // padded N, leave it on, and so does a missing attribute.
    row("N is off", "Enable=\"N\" Certificate=\"c\"", false, "c", "");
    row("lower n is on", "Enable=\"n\" Certificate=\"c\"", true, "c", "");
    row("yes is on", "Enable=\"yes\" Certificate=\"c\"", true, "c", "");
    row("0 is on", "Enable=\"0\" Certificate=\"c\"", true, "c", "");
    row("empty is on", "Enable=\"\" Certificate=\"c\"", true, "c", "");
    row("padded N is on", "Enable=\" N\" Certificate=\"c\"", true, "c", "");
    row("missing enable is on", "Certificate=\"c\"", true, "c", "");
    row("nothing", "", true, "", "");
}

void TestLists::certsLoad()
{
    QFETCH(QByteArray, attributes);
    QFETCH(TKnown_Cert_Row, expected);
    TempWorkspace tmp;
    tmp.write(QStringLiteral("c.xml"), "<Any><entry " + attributes + "/></Any>");
    QList<TKnown_Cert_Row> rows;
    QVERIFY(loadKnownCertList(tmp.filePath(QStringLiteral("c.xml")), rows).ok);
    QCOMPARE(rows.size(), kKnownCertRows);
    QCOMPARE(rows[0], expected);
    QCOMPARE(rows[1], TKnown_Cert_Row());
}

void TestLists::certsRowLimit()
{
    TempWorkspace tmp;
    const QString path = tmp.filePath(QStringLiteral("c.xml"));
    // Twelve rows meet a table of ten, and the last two vanish without an error. Certificate is
    // filled because the save further down would stop at a blank one.
    tmp.write(QStringLiteral("c.xml"), rowsXml("TLS_Server_Known_Cert", 12, "Certificate=\"c\""));
    QList<TKnown_Cert_Row> rows;
    QVERIFY(loadKnownCertList(path, rows).ok);
    QCOMPARE(rows.size(), kKnownCertRows);
    QCOMPARE(rows.last().Mnemonic, QStringLiteral("10"));
    QVERIFY(saveKnownCertList(path, rows).ok);
    QCOMPARE(tmp.read(QStringLiteral("c.xml")).count("<row "), kKnownCertRows);

    QVERIFY(loadKnownCertList(tmp.filePath(QStringLiteral("none.xml")), rows).ok);
    QCOMPARE(rows, QList<TKnown_Cert_Row>(kKnownCertRows));
}

void TestLists::certsSaveStopsAtBlankCertificate()
{
    TempWorkspace tmp;
    QList<TKnown_Cert_Row> rows(kKnownCertRows);
    rows[0] = {true, QStringLiteral("A"), QStringLiteral("first")};
    rows[1] = {false, QStringLiteral("B"), QString()};
    // The certificate is only spaces, which ends the save even though the row is enabled and has a
    // mnemonic. The complete row after it is lost as well.
    rows[2] = {true, QStringLiteral("  "), QStringLiteral("lost")};
    rows[3] = {true, QStringLiteral("D"), QStringLiteral("lost too")};
    const QString path = tmp.filePath(QStringLiteral("c.xml"));
    QVERIFY(saveKnownCertList(path, rows).ok);
    QCOMPARE(tmp.read(QStringLiteral("c.xml")),
             QByteArray("<TLS_Server_Known_Cert>"
                        "<row Enable=\"Y\" Certificate=\"A\" Mnemonic=\"first\"/>"
                        "<row Enable=\"N\" Certificate=\"B\" Mnemonic=\"\"/>"
                        "</TLS_Server_Known_Cert>\r\n<!--SW_VERSION = 1.003-->\r\n"));
    QList<TKnown_Cert_Row> back;
    QVERIFY(loadKnownCertList(path, back).ok);
    QCOMPARE(back[1], rows[1]);
    QCOMPARE(back[2], TKnown_Cert_Row());
}

void TestLists::certsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    // The PEM text is kept in an attribute, where raw line ends would be read back as spaces and
    // run the lines together.
    QTest::newRow("pem crlf") << QStringLiteral(
        "-----BEGIN CERTIFICATE-----\r\nMIIB+/=\r\n-----END CERTIFICATE-----\r\n");
    QTest::newRow("lf and tabs") << QStringLiteral("a\nb\tc\n");
    QTest::newRow("padded") << QStringLiteral("  x  ");
    QTest::newRow("non-ascii") << QStringLiteral("Ça ĉ € 日本");
    QTest::newRow("xml specials") << QStringLiteral("<&>\"' ]]>");
}

void TestLists::certsRoundTrip()
{
    QFETCH(QString, text);
    QList<TKnown_Cert_Row> rows(kKnownCertRows);
    rows[0] = {true, text, text};
    // Only a blank certificate ends the list, so a mnemonic of spaces is allowed and must come
    // back untrimmed.
    rows[1] = {false, text + u'2', QStringLiteral("   ")};
    TempWorkspace tmp;
    const QString path = tmp.filePath(QStringLiteral("c.xml"));
    QVERIFY(saveKnownCertList(path, rows).ok);
    QList<TKnown_Cert_Row> back;
    QVERIFY(loadKnownCertList(path, back).ok);
    QCOMPARE(back, rows);
}

void TestLists::certsBrokenFile()
{
    TempWorkspace tmp;
    tmp.write(QStringLiteral("c.xml"),
              "<TLS_Server_Known_Cert><row Certificate=\"a></TLS_Server_Known_Cert>");
    QList<TKnown_Cert_Row> rows{{false, QStringLiteral("stale"), {}}};
    const FileResult r = loadKnownCertList(tmp.filePath(QStringLiteral("c.xml")), rows);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    // As with the variables, a failed load leaves fresh rows, not the stale ones.
    QCOMPARE(rows, QList<TKnown_Cert_Row>(kKnownCertRows));
}

void TestLists::decimalSeparator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("german") << QStringLiteral("de_DE") << QChar(u',');
    QTest::newRow("italian") << QStringLiteral("it_IT") << QChar(u',');
    QTest::newRow("english") << QStringLiteral("en_US") << QChar(u'.');
    QTest::newRow("c") << QStringLiteral("C") << QChar(u'.');
    QTest::newRow("arabic mark") << QStringLiteral("ar_EG") << QChar(u',');
}

void TestLists::decimalSeparator()
{
    QFETCH(QString, locale);
    QFETCH(QChar, separator);
    // Get_Decimal_Separator takes no argument and goes by the default locale, so this has to come
    // before the call.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(Get_Decimal_Separator(), separator);
}

void TestLists::strToFloat_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<float>("value");
    // Both locales get the same texts and results: comma and point are each accepted under either,
    // whichever is the local separator.
    for (const char *locale : {"de_DE", "en_US"}) {
        auto row = [&](const char *text, bool ok, float value) {
            QTest::addRow("%s %s", locale, text)
                << QString::fromLatin1(locale) << QString::fromLatin1(text) << ok << value;
        };
        row("2,5", true, 2.5f);
        row("2.5", true, 2.5f);
        row("-3", true, -3.0f);
        row("+0,25", true, 0.25f);
        row("2E2", true, 200.0f);
        row("1.5e-1", true, 0.15f);
        row(".5", true, 0.5f);
        // Refused text sets the result to 1.0, not 0, so the failing rows expect 1.0f.
        row("", false, 1.0f);
        row("x", false, 1.0f);
        row("1,000.5", false, 1.0f);
        row("1.000.000", false, 1.0f);
        row("1e", false, 1.0f);
        // 1e40 fits a double but not a float, and 1E400 fits neither; both are refused. Underflow
        // is accepted as zero instead.
        row("1e40", false, 1.0f);
        row("1E400", false, 1.0f);
        row("1E-330", true, 0.0f);
        // The exponent is far beyond the range of an int, yet it must end as underflow to zero and
        // not as a parse error.
        row("-2,5e-99999999999999999999", true, -0.0f);
        row("1e-50", true, 0.0f);
        // Digits may be missing on one side of the separator but not on both, so a lone point
        // fails further down.
        row("5.", true, 5.0f);
        row("-,5", true, -0.5f);
        row(" \t2,5\r\n", true, 2.5f);
        row("1E+2", true, 100.0f);
        row(".", false, 1.0f);
        row("+", false, 1.0f);
        row("e5", false, 1.0f);
        row("1e+", false, 1.0f);
        row("1..2", false, 1.0f);
        row("2 5", false, 1.0f);
        // The literal is split because a hex escape takes in all hex digits that follow, and the 2
        // would become part of it. fromLatin1 turns the byte into a no-break space, which is not
        // trimmed and makes the text invalid.
        row("\xA0"
            "2",
            false, 1.0f);
    }
}

void TestLists::strToFloat()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(float, value);
    QLocale::setDefault(QLocale(locale));
    // Starts at 0.0, so the 1.0 expected for refused text can only have been set by
    // Str_To_Float_Sep.
    float result = 0.0f;
    QCOMPARE(Str_To_Float_Sep(text, Get_Decimal_Separator(), result), ok);
    QCOMPARE(result, value);
}

// Builds a main around QCoreApplication, so no display is needed. The moc file is included at the
// end because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestLists)
// A save asks before replacing a file another program wrote since it was read: the bytes decide,
// not the time, also for a file that did not parse.
void TestLists::changedOnDiskByContent_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<QByteArray>("now"); // empty: removed
    QTest::addColumn<bool>("changed");
    const QByteArray list = "<IEC61850_Variables><row Enable=\"Y\" Name=\"a\"/></IEC61850_Variables>";
    QTest::newRow("written again, same bytes") << list << list << false;
    // One letter is swapped for another, so the file keeps its length and a comparison by size
    // would miss the change.
    QTest::newRow("one byte other") << list << QByteArray(list).replace("\"a\"", "\"b\"") << true;
    QTest::newRow("removed") << list << QByteArray() << true;
    // The bytes have to be remembered even when the load fails, or this unchanged broken file
    // would be reported as changed.
    QTest::newRow("did not parse, written again") << QByteArray("<broken") << QByteArray("<broken") << false;
    QTest::newRow("did not parse, then mended") << QByteArray("<broken") << list << true;
}

void TestLists::changedOnDiskByContent()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, now);
    QFETCH(bool, changed);
    TempWorkspace tmp;
    Workspace ws;
    // The configuration is made and activated before the write, because ws.IEC61850VariablesFile,
    // used for the removal below, must name the same file as the PROJECTS/Plant path.
    Init_Workspace(ws, tmp.path());
    tmp.makeConfiguration(QStringLiteral("Plant"));
    Activate_Configuration(ws, QStringLiteral("Plant"));
    tmp.write(QStringLiteral("PROJECTS/Plant/IEC61850_Variables.xml"), read);
    Configuration c;
    (void)loadConfigurationFile(c, ws, ConfigurationFile::Variables);
    // With nothing touched since the load, no change may be reported. Without this check, a
    // function that always reports a change would pass the rows that expect one.
    QVERIFY(!changedOnDisk(c, ConfigurationFile::Variables));
    if (now.isEmpty())
        QVERIFY(QFile::remove(ws.IEC61850VariablesFile));
    else
        tmp.write(QStringLiteral("PROJECTS/Plant/IEC61850_Variables.xml"), now);
    QCOMPARE(changedOnDisk(c, ConfigurationFile::Variables), changed);
}

#include "tst_lists.moc"
