/*
 * The text table is tested from single lines up to whole files: the built-in defaults, the syntax
 * of a language line, the byte encodings, the choice of file, and the output of the texts command
 * read back in. The tests start from the defaults and overlay a file or string on them, so an
 * ignored line shows as an unchanged default. The last tests cover placeholder filling and the
 * active table, which is shared by the whole process and therefore reset at the end.
 */
#include "TestSupport.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QStringEncoder>
#include <QTest>

class TestTextTable : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void lineSyntax_data();
    void lineSyntax();
    void encodings_data();
    void encodings();
    void nulEndsText();
    void laterLineWins();
    void loadLanguageFallback_data();
    void loadLanguageFallback();
    void switchLeavesNothingOfPreviousFile();
    void textsCommandRoundTrip();
    void formatText_data();
    void formatText();
    void activeTexts();
};

// The test slot of the same name hides this function inside the class, so the tests call it as
// ::defaults().
static TextTable defaults()
{
    TextTable t;
    t.Build_Default_Texts();
    return t;
}

void TestTextTable::defaults()
{
    const TextTable t = ::defaults();
    QCOMPARE(t.count(), 4100);
    QCOMPARE(t.text(0), QStringLiteral("Begin"));
    QCOMPARE(t.text(8), QStringLiteral("Step 8"));
    QCOMPARE(t.text(9), QStringLiteral("None Configuration Opened "));
    QCOMPARE(t.text(18), QStringLiteral("Error! Project not Valid"));
    QCOMPARE(t.text(70), QStringLiteral(" "));
    QCOMPARE(t.text(306), QStringLiteral(" / "));
    QCOMPARE(t.text(317), QStringLiteral(" to "));
    QCOMPARE(t.text(2049), QStringLiteral(" "));
    QCOMPARE(t.text(4099), QStringLiteral(" "));
    // An index one past the last entry reads as an empty text.
    QCOMPARE(t.text(4100), QString());
    // No default may be empty, as even the fillers hold a blank. A line break would end the
    // entry's line in a language file and a pilcrow would be taken for a quote, so neither could
    // be written out and read back.
    for (int i = 0; i < t.count(); ++i) {
        QVERIFY2(!t.text(i).isEmpty(), qPrintable(QString::number(i)));
        QVERIFY(!t.text(i).contains(u'\n') && !t.text(i).contains(QChar(0xB6)));
    }
}

void TestTextTable::lineSyntax_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected"); // null: entry keeps its default

    const QChar p(0xB6);
    QTest::newRow("plain") << "STR0012 = x" << 12 << "x";
    QTest::newRow("trailing blank trimmed")
        << "STR0304 = Selected Language : " << 304 << "Selected Language :";
    QTest::newRow("quoted blanks kept") << QString("STR0306 = %1 / %1").arg(p) << 306 << " / ";
    QTest::newRow("comment after quotes")
        << QString("STR0009 = %1None Configuration Opened %1 /#/ keeps the blank").arg(p) << 9
        << "None Configuration Opened ";
    // The character before the equals sign is dropped, whatever it is: "STR12=x" leaves "1" and
    // sets entry 1. In the next row "STR5=x" leaves no digits, so nothing is set.
    QTest::newRow("char before = not index") << "STR12=x" << 1 << "x";
    QTest::newRow("empty index field") << "STR5=x" << 5 << QString();
    QTest::newRow("no index") << "STR=x" << 0 << QString();
    QTest::newRow("leading tab and blanks") << "\t  STR0012 = y" << 12 << "y";
    QTest::newRow("lower case ignored") << "str0012 = y" << 12 << QString();
    // Entry 4099 is the last one; it must keep its default, which shows that 4100 is dropped and
    // not clamped to the end.
    QTest::newRow("index 4100 ignored") << "STR4100 = y" << 4099 << QString();
    QTest::newRow("negative ignored") << "STR-001 = y" << 1 << QString();
    QTest::newRow("non numeric ignored") << "STR00x1 = y" << 1 << QString();
    QTest::newRow("only first = separates") << "STR0012 = a = b" << 12 << "a = b";
    QTest::newRow("empty value ignored") << "STR0012 = " << 12 << QString();
    QTest::newRow("blank value ignored") << "STR0012 =    \t" << 12 << QString();
    QTest::newRow("value starting with comment") << "STR0012 = /#/ nothing" << 12 << QString();
    // The expected text here is empty but not null: the entry must really become empty. A null
    // QString in the other rows means that the default stays.
    QTest::newRow("two pilcrows give empty") << QString("STR0012 = %1%1").arg(p) << 12 << "";
    QTest::newRow("one pilcrow gives empty") << QString("STR0012 = %1").arg(p) << 12 << "";
    QTest::newRow("open pilcrow keeps leading blanks")
        << QString("STR0012 = %1  lead").arg(p) << 12 << "  lead";
    QTest::newRow("closing pilcrow keeps blanks before")
        << QString("STR0012 = tail  %1 rest").arg(p) << 12 << "tail  ";
    // The comment mark is looked for before the quotes are: the second pilcrow falls away with the
    // comment, and the blank before the mark is trimmed too.
    QTest::newRow("comment between pilcrows cuts") << QString("STR0012 = %1a /#/ b%1").arg(p) << 12 << "a";
    QTest::newRow("leading zeros") << "STR0000012 = z" << 12 << "z";
    QTest::newRow("plus sign") << "STR+012 = z" << 12 << "z";
    // Only ordinary blanks and tabs are trimmed. QString::trimmed() would also strip these two
    // spaces, so it cannot do this job.
    QTest::newRow("no-break and ideographic spaces kept")
        << "STR0012 = \u00A0z\u3000" << 12 << "\u00A0z\u3000";
}

void TestTextTable::lineSyntax()
{
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, expected);
    TextTable t = ::defaults();
    const TextTable before = ::defaults();
    t.applyLanguageText(line);
    // Only the row's own entry is compared, with its untouched default when nothing was to be set.
    QCOMPARE(t.text(index), expected.isNull() ? before.text(index) : expected);
}

void TestTextTable::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    const QString text = QStringLiteral("STR0012 = Café\r\nSTR0013 = b");
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // Each UTF-16 unit is split by hand: é is 0x00E9, so it is written as E9 00 in little endian
    // and 00 E9 in big endian, after the matching byte order mark.
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf8 bom") << (QByteArray("\xEF\xBB\xBF") + text.toUtf8()) << "Café";
    QTest::newRow("utf16 le") << le << "Café";
    QTest::newRow("utf16 be") << be << "Café";
    QTest::newRow("8-bit") << text.toLatin1() << "Café";
    // The two UTF-8 bytes of é, C3 and A9, are each read as a character of their own, which gives
    // "Ã©".
    QTest::newRow("utf8 without bom is 8-bit") << text.toUtf8() << QString::fromUtf8("Caf\u00C3\u00A9");
    // Without a BOM the bytes are Windows-1252: 0x80 to 0x9F are letters and signs, not controls.
    QTest::newRow("windows-1252 quotes and euro")
        << QByteArray("STR0012 = l\x92option \x80\x93\x9F\r\nSTR0013 = b")
        << QString::fromUtf8("l\u2019option \u20AC\u201C\u0178");
    // Windows-1252 assigns nothing to these five bytes; they come through as the control
    // characters of the same number, so no byte is lost.
    QTest::newRow("windows-1252 undefined bytes")
        << QByteArray("STR0012 = \x81\x8D\x8F\x90\x9D\r\nSTR0013 = b")
        << QString::fromUtf8("\u0081\u008D\u008F\u0090\u009D");
    QTest::newRow("LF ends") << QByteArray("STR0012 = Gr\nSTR0013 = b") << "Gr";
    QTest::newRow("CR ends") << QByteArray("STR0012 = Gr\rSTR0013 = b") << "Gr";
}

void TestTextTable::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    TempWorkspace ws;
    ws.write("x.lng", bytes);
    TextTable t = ::defaults();
    // The bytes go through a real file because decoding belongs to loading, while
    // applyLanguageText takes text already decoded. Entry 13 shows that the line end was
    // recognised in that encoding as well.
    t.Load_Lang_File(ws.filePath("x.lng"));
    QCOMPARE(t.text(12), expected);
    QCOMPARE(t.text(13), QStringLiteral("b"));
}

void TestTextTable::nulEndsText()
{
    TextTable t = ::defaults();
    // The NUL is added as a QChar because a C string literal would end there. What follows it must
    // not be applied, so entry 13 keeps its default.
    t.applyLanguageText(QString("STR0012 = a\n") + QChar(0) + "STR0013 = b");
    QCOMPARE(t.text(12), QStringLiteral("a"));
    QCOMPARE(t.text(13), ::defaults().text(13));
}

void TestTextTable::laterLineWins()
{
    TextTable t = ::defaults();
    // The third line has no value and is ignored: it neither empties the entry nor brings back the
    // default.
    t.applyLanguageText("STR0012 = first\nSTR0012 = second\nSTR0012 = \n");
    QCOMPARE(t.text(12), QStringLiteral("second"));
}

void TestTextTable::loadLanguageFallback_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<QString>("text0");

    QTest::newRow("no file at all") << QStringList() << "Italiano"
                                    << "English"
                                    << "Begin";
    QTest::newRow("chosen exists") << QStringList{"Italiano", "English"} << "Italiano"
                                   << "Italiano"
                                   << "Italiano text";
    QTest::newRow("falls back to English.lng") << QStringList{"English"} << "Italiano"
                                               << "English"
                                               << "English text";
    // "sys:" files are in the second folder, the system-wide one.
    QTest::newRow("chosen only system-wide") << QStringList{"sys:Italiano"} << "Italiano"
                                             << "Italiano"
                                             << "sys:Italiano text";
    QTest::newRow("the user's file hides the system's")
        << QStringList{"sys:Italiano", "Italiano"} << "Italiano"
        << "Italiano"
        << "Italiano text";
    QTest::newRow("chosen anywhere before English") << QStringList{"English", "sys:Italiano"} << "Italiano"
                                                    << "Italiano"
                                                    << "sys:Italiano text";
    QTest::newRow("English system-wide") << QStringList{"sys:English"} << "Italiano"
                                         << "English"
                                         << "sys:English text";
}

void TestTextTable::loadLanguageFallback()
{
    QFETCH(QStringList, files);
    QFETCH(QString, chosen);
    QFETCH(QString, nameAfter);
    QFETCH(QString, text0);
    TempWorkspace ws;
    for (const QString &f : files) {
        // The prefix picks the folder and is cut from the file name but kept in the text.
        // "sys:Italiano" writes SYSTEM/Italiano.lng holding "sys:Italiano text", so entry 0 tells
        // which copy was read.
        const bool system = f.startsWith("sys:");
        const QString folder = system ? "SYSTEM/" : "LANGUAGE/";
        ws.write(folder + f.mid(system ? 4 : 0) + ".lng", ("STR0000 = " + f + " text").toUtf8());
    }
    TextTable t;
    QString name = chosen;
    // The folders are given in order of precedence, the user's first. The name goes in as the wish
    // and comes back as the language really in use, "English" when the wished file is in neither
    // folder.
    Load_Language(t, QStringList{ws.filePath("LANGUAGE"), ws.filePath("SYSTEM")}, name);
    QCOMPARE(name, nameAfter);
    QCOMPARE(t.text(0), text0);
    // The table started without Build_Default_Texts, so a full count shows that loading fills in
    // the defaults itself.
    QCOMPARE(t.count(), 4100);
}

void TestTextTable::switchLeavesNothingOfPreviousFile()
{
    TempWorkspace ws;
    ws.write("LANGUAGE/A.lng", "STR0000 = A0\nSTR0001 = A1\n");
    ws.write("LANGUAGE/B.lng", "STR0000 = B0\n");
    TextTable t;
    QString name = "A";
    Load_Language(t, ws.filePath("LANGUAGE"), name);
    QCOMPARE(t.text(1), QStringLiteral("A1"));
    name = "B";
    Load_Language(t, ws.filePath("LANGUAGE"), name);
    QCOMPARE(t.text(0), QStringLiteral("B0"));
    // B.lng has no entry 1. The built-in "Step 1" must return here, not "A1", although the same
    // table is used for both languages.
    QCOMPARE(t.text(1), QStringLiteral("Step 1"));
}

void TestTextTable::textsCommandRoundTrip()
{
    TempWorkspace ws;
    const QChar p(0xB6);
    ws.write("LANGUAGE/Test.lng",
             "\xEF\xBB\xBF"
                 + (QString("STR0000 = Anfang\nSTR0009 = %1Keine  Konfiguration %1\nSTR0012 = %1%1\n").arg(p))
                       .toUtf8());
    const CliResult r = runConfigurator({"--workspace", ws.path(), "texts", "--language", "Test"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("\xEF\xBB\xBF"));
    // One line for each entry, defaults included, so the output is a complete language file.
    QCOMPARE(r.out.count("\r\n"), 4100);

    // The expected table is loaded from the source file and the other one from the command's
    // output; they must agree in every entry.
    TextTable expected;
    QString name = "Test";
    Load_Language(expected, ws.filePath("LANGUAGE"), name);
    ws.write("LANGUAGE/Out.lng", r.out);
    TextTable back;
    back.Build_Default_Texts();
    back.applyLanguageText("STR0001 = changed"); // overwritten by the file below
    back.Load_Lang_File(ws.filePath("LANGUAGE/Out.lng"));
    for (int i = 0; i < 4100; ++i)
        QCOMPARE(back.text(i), expected.text(i));
    // The double blank and the blank at the end survive only if the command writes the quotes
    // again. The next check does the same for an entry that is empty on purpose, which must not
    // fall back to its default.
    QCOMPARE(back.text(9), QStringLiteral("Keine  Konfiguration "));
    QCOMPARE(back.text(12), QString(""));
}

void TestTextTable::formatText_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QTest::newRow("in order") << "%1 of %2" << QStringList{"a", "b"} << "a of b";
    QTest::newRow("reordered") << "%2 before %1" << QStringList{"a", "b"} << "b before a";
    // Arguments are put in during a single pass. Chained QString::arg calls would fill the
    // inserted "%2" again and give "x and x".
    QTest::newRow("argument holding a placeholder") << "%1 and %2" << QStringList{"%2", "x"} << "%2 and x";
    QTest::newRow("used twice") << "%1%1" << QStringList{"ab"} << "abab";
    QTest::newRow("missing argument kept") << "%1 %3" << QStringList{"a"} << "a %3";
    QTest::newRow("percent and zero") << "100% %0 %" << QStringList{"a"} << "100% %0 %";
    // With ten arguments "%10" is the tenth one. In the next row there is only one, so "%12" is
    // read as "%1" followed by the digit 2.
    QTest::newRow("two digits") << "%10|%1" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}
                                << "ten|1";
    QTest::newRow("digit after a short list") << "%12" << QStringList{"a"} << "a2";
}

void TestTextTable::formatText()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QCOMPARE(::formatText(pattern, args), expected);
}

// Messages render in the language set, English stays English, and a reset goes back.
void TestTextTable::activeTexts()
{
    TextTable german;
    german.Build_Default_Texts();
    german.applyLanguageText(QStringLiteral("STR1045 = Der Updater endete mit %1\n"));
    // From here tx() uses the German table while txEnglish() still takes the built-in text. The
    // setting holds for the whole process until the reset.
    setActiveTexts(german);
    QCOMPARE(tx(1045, {"3"}), QStringLiteral("Der Updater endete mit 3"));
    QCOMPARE(txEnglish(Message{1045, {"3"}}), QStringLiteral("The updater ended with exit code 3"));
    resetActiveTexts();
    QCOMPARE(tx(1045, {"3"}), QStringLiteral("The updater ended with exit code 3"));
}

QTEST_GUILESS_MAIN(TestTextTable)
#include "tst_texttable.moc"
