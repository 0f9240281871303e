/*
 * Pins the exact wording, order and number of the lint findings for variable lists, configuration
 * names and image sizes, and the way the data array map draws the same rows. Rows are written as
 * Fields, saved by read() as XML and loaded with readLintVariables, so they take the path of a
 * real file. lines() then turns findings into the text that is compared. Throughout, the data
 * array has 1438 bytes, numbered from 0, and rows count from 1 in file order with disabled ones
 * included.
 */
#include "CompilerFixture.h"

#include "core/FindingCodes.h"
#include "lint/DataArrayMap.h"
#include "lint/ImageLint.h"
#include "lint/NameLint.h"
#include "lint/VariableLint.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

class TestVariableLint : public QObject
{
    Q_OBJECT

private slots:
    void findings_data();
    void findings();
    void manyRowsStayBounded();
    void configurationNames_data();
    void configurationNames();
    void svgCellsFollowTheVariables();
    void textMapMarksRowsAndOverlaps();
    void mapKeepsNamesAsWritten_data();
    void mapKeepsNamesAsWritten();
    void imageSize_data();
    void imageSize();
    void seriousFirstAndJson();
};

namespace {

// A line of the variable list's findings: the check's code, then the file.
QString inList(const char *code)
{
    return QString::fromLatin1(code) + QStringLiteral("  IEC61850_Variables.xml: ");
}

Fields var(const QString &name, const QString &type, const QString &length, const QString &position,
           const QString &startBit = QString(), const QString &factor = QStringLiteral("None"),
           const QString &enable = QStringLiteral("Y"))
{
    Fields f = {{"Name", name},
                {"Type", type},
                {"Length", length},
                {"Position", position},
                {"StartBit", startBit},
                {"Conversion", "None"},
                {"MultiplicationFactor", factor}};
    // A null enable leaves the field out of the XML altogether, which differs from writing "N". It
    // is prepended so that Enable stays the first field of the row.
    if (!enable.isNull())
        f.prepend({"Enable", enable});
    return f;
}

// Sends the rows through a file in a temporary folder that is gone on return. It stops with qFatal
// because QVERIFY cannot leave a function that returns a value.
QList<LintVariable> read(const QList<Fields> &rows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("IEC61850_Variables.xml");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(listXml("IEC61850_Variables", rows)) < 0)
        qFatal("cannot write %s", qPrintable(path));
    // Closing writes out what is still buffered; without it the reader could find a short or empty
    // file.
    f.close();
    QList<LintVariable> variables;
    if (!readLintVariables(path, variables).ok)
        qFatal("cannot read %s", qPrintable(path));
    return variables;
}

QStringList lines(const QList<LintFinding> &findings)
{
    QStringList s;
    // A code README does not list fails the comparison.
    for (const LintFinding &f : findings)
        s.append(isListedCode(f.code) ? findingLine(f) : QStringLiteral("unlisted code ") + f.code);
    return s;
}

// The list that the map tests draw: two overlapping Ints, bits of one byte, a disabled row.
QList<Fields> mapRows()
{
    // A covers bytes 0 to 3 and B bytes 2 to 3, so bytes 2 and 3 overlap. F ends at 1434 + 3 =
    // 1437, the last byte. The disabled row keeps number 3, so D0 and D1 are rows 4 and 5.
    return {var("A", "Int", "4", "0"),
            var("B", "Int", "2", "2"),
            var("off", "Int", "4", "0", "", "None", "N"),
            var("D0", "Digital (Bit)", "1", "40", "0"),
            var("D1", "Digital (Bit)", "1", "40", "1"),
            var("F", "Float", "4", "1434")};
}

} // namespace

void TestVariableLint::findings_data()
{
    QTest::addColumn<QList<Fields>>("rows");
    QTest::addColumn<QStringList>("expected");

    // Shows what must raise nothing: different bits of byte 8, a row that ends exactly at 1434 + 4
    // = 1438, and a factor with a decimal comma.
    QTest::newRow("a clean list") << QList<Fields>{var("i", "Int", "4", "0"), var("f", "Float", "4", "4"),
                                                   var("d0", "Digital (Bit)", "1", "8", "0"),
                                                   var("d1", "Digital (Bit)", "1", "8", "1"),
                                                   var("last", "Int", "4", "1434", "", "2,5")}
                                  << QStringList();
    // The excess is 1437 + 4 - 1438 = 3 bytes and 1437 + 2 - 1438 = 1, the second worded in the
    // singular. The rows also meet beyond the end, but only byte 1437 exists to be shared.
    QTest::newRow("runs past the end")
        << QList<Fields>{var("a", "Int", "4", "1437"), var("b", "Int", "2", "1437")}
        << QStringList{inList("L0101")
                           + "row 1: Position 1437 with Length 4 runs 3 bytes past the end of the 1438-byte "
                             "data array",
                       inList("L0101")
                           + "row 2: Position 1437 with Length 2 runs 1 byte past the end of the 1438-byte "
                             "data array",
                       inList("L0108") + "row 2: shares byte 1437 with row 1 (a)"};
    // Bytes 12 and 13 are shared by rows 1 and 2, byte 14 by rows 2 and 3. Rows 1 and 3 never
    // meet, yet the shared bytes adjoin, so there is one finding, placed on the last row of the
    // group.
    QTest::newRow("shared bytes") << QList<Fields>{var("a", "Int", "4", "10"), var("b", "Int", "4", "12"),
                                                   var("c", "Int", "1", "14")}
                                  << QStringList{inList("L0108")
                                                 + "row 3: shares bytes 12 to 14 with rows 1 (a) and 2 (b)"};
    // The Int takes the whole byte and so collides with each of the bits. That one finding also
    // covers rows 1 and 2 sharing bit 3, which is not reported on its own.
    QTest::newRow("bits of one byte")
        << QList<Fields>{var("d3", "Digital (Bit)", "1", "5", "3"),
                         var("again", "Digital (Bit)", "1", "5", "3"),
                         var("other bit", "Digital (Bit)", "1", "5", "4"), var("whole", "Int", "1", "5")}
        << QStringList{inList("L0108")
                       + "row 4: shares byte 5 with rows 1 (d3), 2 (again) and 3 (other bit)"};
    // Without a row on the whole byte the bits are compared one by one: row 3 uses bit 4 and is
    // not named.
    QTest::newRow("two bits of one byte, shared once")
        << QList<Fields>{var("d3", "Digital (Bit)", "1", "5", "3"),
                         var("again", "Digital (Bit)", "1", "5", "3"),
                         var("other bit", "Digital (Bit)", "1", "5", "4")}
        << QStringList{inList("L0108") + "row 2: shares bit 3 of byte 5 with row 1 (d3)"};
    // Named for what they are, and left out of the overlaps, where they named no bit.
    QTest::newRow("Start Bit outside 0 to 7")
        << QList<Fields>{var("d", "Digital (Bit)", "1", "5", "99"), var("e", "Digital (Bit)", "1", "5", "-1"),
                         var("f", "Digital (Bit)", "1", "5", "7")}
        << QStringList{inList("L0103") + "row 1: Start Bit 99 is outside 0 to 7: a byte has no such bit",
                       inList("L0103") + "row 2: Start Bit -1 is outside 0 to 7: a byte has no such bit"};
    // The row ends below 0 as well, at -1434, so it shares nothing with the one at 0 and gets this
    // finding alone.
    QTest::newRow("negative Position")
        << QList<Fields>{var("a", "Int", "4", "-1437"), var("b", "Int", "2", "0")}
        << QStringList{inList("L0102") + "row 1: Position -1437 is negative: the data array starts at 0"};
    // The compiler forces Length 1: the next byte stays free.
    QTest::newRow("Digital with Length 4")
        << QList<Fields>{var("d", "Digital (Bit)", "4", "0", "0"), var("next", "Int", "1", "1")}
        << QStringList{inList("L0105") + "row 1: Length \"4\" on a Digital (Bit) row: the compiler uses 1"};
    // The type is read whatever its case, and the message spells it in the usual way.
    QTest::newRow("Float of Length 2") << QList<Fields>{var("f", "float", "2", "0")}
                                       << QStringList{inList("L0104") + "row 1: a Float has Length 4, not 2"};
    // A Start Bit of 0 counts as set, and blanks around the value are dropped before it is shown.
    QTest::newRow("Start Bit off Digital")
        << QList<Fields>{var("i", "Int", "2", "0", "0"), var("f", "Float", "4", "2", " 7 ")}
        << QStringList{inList("L0106") + "row 1: Start Bit 0 on a Int row is not used",
                       inList("L0106") + "row 2: Start Bit 7 on a Float row is not used"};
    // Each repeat is held against the first row with the Name, so row 4 points to row 1 and not to
    // row 3.
    QTest::newRow("same Name") << QList<Fields>{var("t", "Int", "1", "0"), var("u", "Int", "1", "1"),
                                                var("t", "Int", "1", "2"), var("t", "Int", "1", "3")}
                               << QStringList{inList("L0109") + "row 3: the same Name as row 1 (t)",
                                              inList("L0109") + "row 4: the same Name as row 1 (t)"};
    // "0,0" is zero with a decimal comma and is reported as 0. "none" in lower case and the
    // unreadable "x" give no finding of this kind.
    QTest::newRow("Molt. Factor 0")
        << QList<Fields>{var("a", "Int", "1", "0", "", "0"), var("b", "Int", "1", "1", "", "0,0"),
                         var("c", "Int", "1", "2", "", "none"), var("d", "Int", "1", "3", "", "x")}
        << QStringList{inList("L0107") + "row 1: Molt. Factor 0 makes every value 0",
                       inList("L0107") + "row 2: Molt. Factor 0 makes every value 0"};
    // As the compiler reads them: only an exact "Y" is enabled, and rows keep their place in the file.
    QTest::newRow("rows the compiler leaves out")
        << QList<Fields>{var("a", "Int", "4", "0", "", "None", "N"),
                         var("b", "Int", "4", "0", "", "None", QString()),
                         var("c", "Int", "4", "0", "", "None", "y"), var("d", "Int", "4", "0"),
                         var("e", "Int", "4", "2")}
        << QStringList{inList("L0108") + "row 5: shares bytes 2 to 3 with row 4 (d)"};
}

void TestVariableLint::findings()
{
    QFETCH(QList<Fields>, rows);
    QFETCH(QStringList, expected);
    QCOMPARE(lines(lintVariables(read(rows))), expected);
}

// Thousands of rows on a few bytes: one finding per group of rows, at most a
// fixed number per kind and one line for the rest.
void TestVariableLint::manyRowsStayBounded()
{
    QList<Fields> rows;
    // i % 10 puts 500 rows on each of bytes 0 to 9, all with the same Name and factor 0, so three
    // kinds of finding come in bulk.
    for (int i = 0; i < 5000; ++i)
        rows.append(var("x", "Int", "1", QString::number(i % 10), "", "0"));
    const QStringList found = lines(lintVariables(read(rows)));
    // Ten overlap groups, one for each byte, then 20 single lines and one for the rest for each of
    // the other two kinds. The rest is 5000 - 20 = 4,980 for the factor, but 4,979 for the Name,
    // since the first row repeats nothing.
    QCOMPARE(found.size(), 10 + 21 + 21);
    QCOMPARE(found.count(inList("L0107") + "rows: \u2026 and 4,980 more: Molt. Factor 0"), 1);
    QCOMPARE(found.count(inList("L0109") + "rows: \u2026 and 4,979 more: the same Name as an earlier row"),
             1);
    // Byte 0 belongs to rows 1, 11 and so on up to 4991. The last one shares it with 499 others,
    // of which five are named: 499 - 5 = 494.
    QVERIFY(found.contains(inList("L0108")
                           + "row 4991: shares byte 0 with rows 1 (x), 11 (x), 21 (x), 31 (x), 41 (x) and "
                             "494 more"));
}

void TestVariableLint::configurationNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");
    const QString tail = QStringLiteral(": a colleague on Windows or a shared drive cannot open it");
    QTest::newRow("plain") << "Plant 7" << QStringList();
    // The whole name has to match a device: CONSOLE merely begins like one, and COM10 has a digit
    // too many.
    QTest::newRow("only like a device") << "CONSOLE" << QStringList();
    QTest::newRow("two digits") << "COM10" << QStringList();
    QTest::newRow("COM0") << "COM0"
                          << QStringList{"L0301  PROJECTS: COM0: \"COM0\" is a device name on Windows"
                                         + tail};
    QTest::newRow("superscript port")
        << QStringLiteral("LPT\u00b2")
        << QStringList{QStringLiteral("L0301  PROJECTS: LPT\u00b2: \"LPT\u00b2\" is "
                                      "a device name on Windows")
                       + tail};
    QTest::newRow("CON") << "CON"
                         << QStringList{"L0301  PROJECTS: CON: \"CON\" is a device name on Windows" + tail};
    // What stands before the dot decides, in any case. The message gives the device in capitals
    // while the place keeps the name as written.
    QTest::newRow("nul with extension")
        << "nul.txt" << QStringList{"L0301  PROJECTS: nul.txt: \"NUL\" is a device name on Windows" + tail};
    QTest::newRow("LPT9") << "lpt9"
                          << QStringList{"L0301  PROJECTS: lpt9: \"LPT9\" is a device name on Windows"
                                         + tail};
    QTest::newRow("trailing dot")
        << "Plant."
        << QStringList{"L0302  PROJECTS: Plant.: the name ends in a dot, which Windows drops" + tail};
    // One name can break two rules. The space does not hide the device name, and the finding for
    // the device comes first.
    QTest::newRow("trailing space")
        << "COM1 "
        << QStringList{"L0301  PROJECTS: COM1 : \"COM1\" is a device name on Windows" + tail,
                       "L0302  PROJECTS: COM1 : the name ends in a space, which Windows drops" + tail};
    // The characters are listed one by one with spaces between, and together give a single
    // finding.
    QTest::newRow("forbidden characters")
        << "a:b*c?d\"<>|"
        << QStringList{"L0303  PROJECTS: a:b*c?d\"<>|: the name holds : * ? \" < > |, not allowed in "
                       "a name on Windows"
                       + tail};
}

void TestVariableLint::configurationNames()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);
    QCOMPARE(lines(lintConfigurationName(name)), expected);
}

void TestVariableLint::svgCellsFollowTheVariables()
{
    const QList<LintVariable> variables = read(mapRows());
    QXmlStreamReader xml(dataArrayMapSvg(variables));
    QMap<int, QString> rowsOf, fillOf, legendFill;
    // A parse error also ends this loop, since atEnd() is then true; the hasError() check after it
    // tells a broken picture from a complete one.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"rect")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value("class") == u"byte") {
            const int b = a.value("data-byte").toInt();
            rowsOf[b] = a.value("data-rows").toString();
            fillOf[b] = a.value("fill").toString();
        } else if (a.value("class") == u"legend") {
            legendFill[a.value("data-row").toInt()] = a.value("fill").toString();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(rowsOf.size(), 1438);
    // The keys come out sorted from the QMap. Row 3 is disabled and must have no legend entry.
    QCOMPARE(legendFill.keys(), (QList<int>{1, 2, 4, 5, 6}));
    for (int b = 0; b < 1438; ++b) {
        // Starts from an unused byte: no rows and the grey fill. The branches below set both
        // values with a comma operator, so neither may be split off without adding braces.
        QString rows, fill = "#f4f4f4";
        // Bytes 2 and 3 are a true overlap and turn red. Byte 40 holds two rows as well, but on
        // different bits, so it keeps the colour of the first of them.
        if (b <= 1)
            rows = "1", fill = legendFill[1];
        else if (b <= 3)
            rows = "1 2", fill = "#ff0000";
        else if (b == 40)
            rows = "4 5", fill = legendFill[4];
        else if (b >= 1434)
            rows = "6", fill = legendFill[6];
        QCOMPARE(rowsOf[b], rows);
        QCOMPARE(fillOf[b], fill);
    }
    // Rows that lie next to each other must be told apart by colour, or the fills compared above
    // would prove little.
    QVERIFY(legendFill[1] != legendFill[2] && legendFill[4] != legendFill[5]);
}

void TestVariableLint::textMapMarksRowsAndOverlaps()
{
    const QStringList map = dataArrayMapText(read(mapRows())).split(u'\n');
    QCOMPARE(map.value(1).left(5 + 6 * 4), QStringLiteral("0000   1   1   1!  1! ..  .. "));
    // Lines hold 32 bytes, so byte 40 is the ninth cell of this one. "+" says that more rows share
    // the byte without overlapping.
    QVERIFY(map.value(2).startsWith(QStringLiteral("0032  ..  ..  ..  ..  ..  ..  ..  ..   4+")));
    QVERIFY(map.value(45).startsWith(QStringLiteral("1408 ")));
    QVERIFY(map.value(45).endsWith(QStringLiteral("  6   6   6   6 ")));
    QVERIFY(map.contains(QStringLiteral("row 5: D1 (Position 40, Length 1)")));
    QVERIFY(map.contains(QStringLiteral("overlap at byte 3: rows 1 2")));
    QVERIFY(!map.join(u'\n').contains(QStringLiteral("overlap at byte 40")));
}

void TestVariableLint::mapKeepsNamesAsWritten_data()
{
    QTest::addColumn<QString>("name");
    // These names look like the markers of QString::arg. Filling a template one value at a time
    // would replace the marker in a name already put in by the value that follows.
    QTest::newRow("%1") << "%1";
    QTest::newRow("the later markers") << "%2 %3 %4";
    QTest::newRow("per cent and a marker") << "50% of %9";
    QTest::newRow("localised marker") << "%L1";
}

// Texts with markers in them are values, not templates: in the text map and the picture's legend.
void TestVariableLint::mapKeepsNamesAsWritten()
{
    QFETCH(QString, name);
    const QList<LintVariable> variables = read({var(name, "Int", "2", "10")});
    // Joined with + rather than arg(), so the expected text cannot suffer from the very mix-up
    // under test.
    const QString entry = "row 1: " + name + " (Position 10, Length 2)";
    QVERIFY(dataArrayMapText(variables).split(u'\n').contains(entry));
    QXmlStreamReader xml(dataArrayMapSvg(variables));
    QStringList texts;
    // readElementText() moves on to the closing tag and raises an error if a text element holds
    // other elements, which the check below would catch.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
            texts.append(xml.readElementText());
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY2(texts.contains(entry), qPrintable(texts.join(u'|')));
}

void TestVariableLint::imageSize_data()
{
    QTest::addColumn<bool>("compiled");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("expected");
    // 90 % of 524288 is 471859.2, so 471859 bytes are still below it and 471860 are the first
    // above. The message rounds that to 90.0.
    QTest::newRow("at 90 %") << true << 471859 << QStringList();
    QTest::newRow("just above 90 %")
        << true << 471860
        << QStringList{"L0202  bank2.bin: size: 471860 bytes, 90.0 % of the device's 524288-byte limit"};
    // After a failed compile the size plays no part; the finding repeats the failure's own
    // message.
    QTest::newRow("too large") << false << 0 << QStringList{"L0201  bank2.bin: size: would not fit"};
}

void TestVariableLint::imageSize()
{
    QFETCH(bool, compiled);
    QFETCH(int, size);
    QFETCH(QStringList, expected);
    const FileResult result = compiled ? FileResult::success() : FileResult::failure("would not fit");
    QCOMPARE(lines(lintImage(result, size)), expected);
}

void TestVariableLint::seriousFirstAndJson()
{
    // Serious findings go first, and within a severity the given order stays: w1, s1, w2, s2
    // becomes s1, s2, w1, w2.
    const QList<LintFinding> findings =
        sortedFindings({{LintSeverity::Warning, "a", "row 1", "w1", "L0104"},
                        {LintSeverity::Serious, "b", "row 2", "s1", "L0101"},
                        {LintSeverity::Warning, "c", "row 3", "w2", "L0107"},
                        {LintSeverity::Serious, "d", "row 4", "s2 \"quoted\"", "L0109"}});
    QCOMPARE(lines(findings), (QStringList{"L0101  b: row 2: s1", "L0109  d: row 4: s2 \"quoted\"",
                                           "L0104  a: row 1: w1", "L0107  c: row 3: w2"}));
    const QJsonArray json = QJsonDocument::fromJson(findingsJson(findings)).array();
    QCOMPARE(json.size(), 4);
    // The whole object is compared, so a key added or dropped fails here. "text" and "message" are
    // equal because these findings were given as plain text, and the quotes must survive the way
    // through JSON.
    QCOMPARE(json[1].toObject(), (QJsonObject{{"severity", "serious"},
                                              {"file", "d"},
                                              {"where", "row 4"},
                                              {"text", "s2 \"quoted\""},
                                              {"code", "L0109"},
                                              {"message", "s2 \"quoted\""}}));
    QCOMPARE(json[3].toObject().value("severity").toString(), QStringLiteral("warning"));
}

QTEST_GUILESS_MAIN(TestVariableLint)
#include "tst_variable_lint.moc"
