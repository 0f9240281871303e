/*
 * Checks how text from outside is shown, first at the functions terminalText(), elidedInput() and
 * quotedInput(), then through whole commands run by runIn(). The command tests plant control
 * characters in variable names, folder names and file arguments, and look for the escaped form in
 * the output. JSON is held to the opposite rule: once parsed, it must give back the original
 * characters. A last test covers list when its folder cannot be read.
 */
#include "CliFixture.h"

#include "base/TerminalText.h"
#include "core/VariableList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// What reaches a terminal: outside text shows its control characters escaped,
// machine formats keep it exact.
class TestCliOutput : public QObject
{
    Q_OBJECT

private slots:
    void terminalText_data();
    void terminalText();
    void elidedInput_data();
    void elidedInput();
    void commandsEscape_data();
    void commandsEscape();
    void namedPathsEscaped_data();
    void namedPathsEscaped();
    void jsonStaysExact();
    void listOfUnreadableFolder();
};

namespace {

const QString kName = QStringLiteral("Line7");
// A Name an XML file can hold that would split a line, steer a terminal (C1 CSI)
// and turn the rest of the line round (U+202E).
const QString kHostile = QStringLiteral("a\nb\u009b2J\u202ec\\");
// kHostile as a terminal should show it. The two constants must change together. The backslash is
// doubled so that a real one cannot be mistaken for the start of an escape.
const QByteArray kHostileShown = "a\\nb\\x9b2J\\u202ec\\\\";

void hostileConfiguration(const TempWorkspace &tmp)
{
    const QString dir = tmp.makeConfiguration(kName);
    QList<TIEC61850_Var_Row> rows(kVariableRows);
    // Both rows carry the same name, which makes lint quote it in its repeated-name finding; both
    // have a position, so map lists them too.
    rows[0] = {"Y", kHostile, "Int", "4", "N", "0", "", "None", "None", "N", "N", ""};
    rows[1] = {"Y", kHostile, "Int", "4", "N", "2", "", "None", "None", "N", "N", ""};
    // qFatal() stops the run here. A failed QVERIFY would just leave this helper, and the calling
    // test would carry on without its data.
    if (!saveVariableList(dir + "/IEC61850_Variables.xml", rows).ok)
        qFatal("cannot write the variable list");
}

} // namespace

void TestCliOutput::terminalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "Line 7"
                           << "Line 7";
    QTest::newRow("non-ASCII and emoji") << "Grüße 温度 \U0001F600"
                                         << "Grüße 温度 \U0001F600";
    QTest::newRow("escape sequence") << "a\x1b[2Jb"
                                     << "a\\x1b[2Jb";
    QTest::newRow("line breaks and tab") << "a\nb\r\tc"
                                         << "a\\nb\\r\\tc";
    QTest::newRow("backslash") << "C:\\n"
                               << "C:\\\\n";
    QTest::newRow("DEL and C1") << QStringLiteral("\u007f\u009b") << "\\x7f\\x9b";
    QTest::newRow("direction override") << QStringLiteral("abc\u202edef\u2066") << "abc\\u202edef\\u2066";
    QTest::newRow("separators") << QStringLiteral("a\u2028b\u2029") << "a\\u2028b\\u2029";
    QTest::newRow("byte-order mark") << QStringLiteral("\ufeffx") << "\\ufeffx";
    // Half a surrogate pair is no character and has no valid UTF-8 form, so it is shown by its
    // code unit.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + u'x' << "\\ud800x";
    QTest::newRow("unassigned plane") << QString::fromUcs4(U"\U000E0001") << "\\U000e0001";
}

void TestCliOutput::terminalText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(::terminalText(text), shown);
}

void TestCliOutput::elidedInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << "Plant"
                           << "Plant";
    QTest::newRow("80 characters") << QString(80, 'a') << QString(80, 'a');
    // The limit of 80 includes the ellipsis: 81 characters become 79 and the mark, while exactly
    // 80 pass unchanged.
    QTest::newRow("81 characters") << QString(81, 'a') << QString(79, 'a') + "…";
    QTest::newRow("8 MiB") << QString(8 << 20, 'a') << QString(79, 'a') + "…";
    // Just the first line is kept, and the ellipsis stands for what followed, however short the
    // text is.
    QTest::newRow("second line") << "one\ntwo"
                                 << "one…";
    QTest::newRow("CR") << "one\rtwo"
                        << "one…";
    // The emoji takes two UTF-16 units, so the text is 81 long. A cut after 79 would split the
    // pair, so the whole emoji goes and 78 letters remain.
    QTest::newRow("never half an emoji") << QString(78, 'a') + "\U0001F600b" << QString(78, 'a') + "…";
}

void TestCliOutput::elidedInput()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(::elidedInput(text), shown);
    QCOMPARE(quotedInput(text), '"' + shown + '"');
}

void TestCliOutput::commandsEscape_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("line"); // a whole line of the output
    QTest::newRow("lint") << QStringList{"lint", kName}
                          << "L0109  IEC61850_Variables.xml: row 2: the same Name as row 1 (" + kHostileShown
                                 + ")";
    QTest::newRow("show") << QStringList{"show", kName} << "row 1 Name=" + kHostileShown;
    QTest::newRow("map") << QStringList{"map", kName}
                         << "row 1: " + kHostileShown + " (Position 0, Length 4)";
    // Names the second folder that commandsEscape() makes, since the first one has a plain name.
    QTest::newRow("list") << QStringList{"list"} << QByteArray("Line7\\x1b]0;owned\\x07");
}

void TestCliOutput::commandsEscape()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, line);
#ifdef Q_OS_WIN
    if (args == QStringList{"list"})
        QSKIP("Windows file names cannot hold the control characters this row lists");
#endif
    TempWorkspace tmp;
    hostileConfiguration(tmp);
    tmp.makeConfiguration(QStringLiteral("Line7\x1b]0;owned\x07"));
    const CliResult r = runIn(tmp, args);
    // lint returns 1 because it has findings to report; a refusal with 2 would mean the row never
    // reached the output under test.
    QVERIFY2(r.exitCode == 0 || r.exitCode == 1, r.err.constData());
    QVERIFY2(r.out.split('\n').contains(line), r.out.constData());
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and fail
    // the comparison.
    for (char c : r.out)
        QVERIFY2(uchar(c) >= 0x20 || c == '\n', r.out.constData());
    // The loop above cannot catch these two, as their UTF-8 bytes all lie above 0x20: U+009B is C2
    // 9B and U+202E is E2 80 AE.
    QVERIFY(!r.out.contains("\xc2\x9b"));
    QVERIFY(!r.out.contains("\xe2\x80\xae"));
}

void TestCliOutput::namedPathsEscaped_data()
{
    QTest::addColumn<QStringList>("args");
    // The hex escape \x07 ends here because w is no hex digit; a letter from a to f in its place
    // would be taken into the number.
    const QString file = "no\x1b]0;owned\x07where";
    QTest::newRow("dump") << QStringList{"dump", file + ".bin"};
    QTest::newRow("import-variables") << QStringList{"import-variables", kName, file + ".csv"};
    QTest::newRow("import-cert") << QStringList{"import-cert", kName, file + ".pem"};
    QTest::newRow("update-fleet") << QStringList{"update-fleet", file + ".csv"};
}

// A file that is not there is named in the error, escaped like every other outside text.
void TestCliOutput::namedPathsEscaped()
{
    QFETCH(QStringList, args);
    TempWorkspace tmp;
    // The configuration exists, so the import commands have just the missing file to complain
    // about.
    tmp.makeConfiguration(kName);
    const CliResult r = runIn(tmp, args);
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.err.contains("no\\x1b]0;owned\\x07where.") && !r.err.contains('\x1b'), r.err.constData());
}

void TestCliOutput::jsonStaysExact()
{
    TempWorkspace tmp;
    hostileConfiguration(tmp);
    const CliResult r = runIn(tmp, {"lint", kName, "--format", "json"});
    QCOMPARE(r.exitCode, 1);
    QStringList texts;
    // Parsing undoes JSON's own escapes, so the comparison sees the characters the name really
    // holds, not their terminal form.
    for (const QJsonValue &f : QJsonDocument::fromJson(r.out).array())
        texts << f.toObject().value("text").toString();
    QVERIFY2(texts.contains("the same Name as row 1 (" + kHostile + ")"), qPrintable(texts.join(u'|')));
}

// An empty list means no configurations, never a folder that could not be read.
void TestCliOutput::listOfUnreadableFolder()
{
    TempWorkspace tmp;
    // A plain file where the folder belongs makes reading fail without relying on permissions.
    tmp.write(QStringLiteral("PROJECTS"), "not a folder");
    const CliResult r = runIn(tmp, {"list"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains("PROJECTS: cannot read the folder"), r.err.constData());
}

QTEST_GUILESS_MAIN(TestCliOutput)
#include "tst_cli_output.moc"
