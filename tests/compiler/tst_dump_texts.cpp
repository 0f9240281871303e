/*
 * Dumps and compares images while a pseudo language is active, to find words that bypass the
 * translation. init() switches that language on and cleanup() resets it around each data row, even
 * after a failed one. The images come from defaultImages(), and the tests damage copies of them to
 * bring out the problem and difference texts.
 */
#include "PseudoLanguage.h"
#include "compiler/Compiler.h"
#include "compiler/ImageDump.h"
#include "core/ConfigurationDiff.h"
#include "text/Message.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// The decoder's words come in the language shown; only its field lines ("0x5E8  label: value")
// are names and values.
class TestDumpTexts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void linesInTheLanguageShown_data();
    void linesInTheLanguageShown();
    void errorsAndDifferencesInTheLanguageShown();
};

namespace {

// The directory is new and empty, so none of the three files exists and the compiler falls back on
// its defaults. qFatal() ends the run because QVERIFY cannot be used in a function that returns a
// value.
CompiledImages defaultImages()
{
    QTemporaryDir dir;
    CompiledImages images;
    const FileResult r = Compile_Images(dir.filePath("ParGen.xml"), dir.filePath("IEC61850_Variables.xml"),
                                        dir.filePath("TLS_Known_Cert.xml"), images);
    if (!r.ok)
        qFatal("cannot compile the defaults: %s", qPrintable(r.error));
    return images;
}

} // namespace

void TestDumpTexts::init()
{
    showPseudoLanguage();
}

void TestDumpTexts::cleanup()
{
    resetActiveTexts();
}

void TestDumpTexts::linesInTheLanguageShown_data()
{
    QTest::addColumn<int>("bank");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("bank 1") << 1 << false;
    QTest::newRow("bank 1, checksum wrong") << 1 << true;
    QTest::newRow("bank 2") << 2 << false;
    QTest::newRow("bank 2, password outside") << 2 << true;
}

void TestDumpTexts::linesInTheLanguageShown()
{
    QFETCH(int, bank);
    QFETCH(bool, damaged);
    const CompiledImages images = defaultImages();
    QByteArray bytes = bank == 1 ? images.bank1 : images.bank2;
    // One byte is enough: 0x10 in bank 1, or 0x400 + 17 = 0x411 in bank 2. The write changes only
    // the copy.
    if (damaged)
        bytes[bank == 1 ? 0x10 : 0x400 + 17] = char(0x7F); // bank 2: the key password address
    const ImageDumpResult dump = dumpImage(bytes);
    QVERIFY2(dump.ok, qPrintable(dump.error));
    // A label with ⟦ before its first colon does not match, so such a line has to pass
    // isPseudoText() as a whole.
    static const QRegularExpression fieldLine(QStringLiteral("^0x[0-9A-F]{3}  [^:⟦]+: "));
    for (const QString &line : dump.lines + dump.problems)
        QVERIFY2(isPseudoText(line) || fieldLine.match(line).hasMatch(), qPrintable(line));
    QCOMPARE(dump.problems.isEmpty(), !damaged);
}

void TestDumpTexts::errorsAndDifferencesInTheLanguageShown()
{
    const ImageDumpResult junk = dumpImage(QByteArray(10, 'x'));
    QVERIFY2(isPseudoText(junk.error), qPrintable(junk.error));
    const CompiledImages images = defaultImages();
    QByteArray other = images.bank2;
    // Two changes for two entries: the altered byte 0 and the four bytes of extra length.
    other[0] = 'x';
    other.append(QByteArray(4, '\0'));
    const QList<Difference> found = compareImages(QStringLiteral("bank2.bin"), images.bank2, other);
    QCOMPARE(found.size(), 2);
    QVERIFY2(isPseudoText(found[0].before) && isPseudoText(found[0].after), qPrintable(found[0].before));
    QVERIFY2(isPseudoText(found[1].where), qPrintable(found[1].where));
}

QTEST_GUILESS_MAIN(TestDumpTexts)
#include "tst_dump_texts.moc"
