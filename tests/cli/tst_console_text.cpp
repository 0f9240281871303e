/*
 * Writes UTF-8 bytes to a Utf16Device in chosen pieces and collects the strings it hands to its
 * sink, a callback that returns whether it took the text. The device is used straight after
 * construction, directly or under a QTextStream, and must hold back an incomplete character until
 * its last byte arrives.
 */
#include "app/cli/ConsoleText.h"

#include <QTest>
#include <QTextStream>

// A console of Windows gets the commands' UTF-8 as UTF-16 strings: a character whose bytes
// come in two writes must still arrive whole.
class TestConsoleText : public QObject
{
    Q_OBJECT

private slots:
    void charactersArriveWhole_data();
    void charactersArriveWhole();
    void textStreamOutput();
    void failedSinkFailsTheWrite();
};

void TestConsoleText::charactersArriveWhole_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QList<QByteArray>{"Plant 1\n"} << "Plant 1\n";
    // The literal is split after the escape because d is a hexadecimal digit and would be read as
    // part of it.
    QTest::newRow("two bytes in one write") << QList<QByteArray>{"S\xc3\xbc"
                                                                 "d"}
                                            << QStringLiteral("Süd");
    QTest::newRow("two bytes in two writes") << QList<QByteArray>{"S\xc3", "\xbc"
                                                                           "d"}
                                             << QStringLiteral("Süd");
    QTest::newRow("three bytes in three writes")
        << QList<QByteArray>{"\xe6", "\xb8", "\xa9"} << QStringLiteral("温");
    // U+1F321 is the pair D83C DF21 in UTF-16, and both halves must reach the sink in the same
    // string.
    QTest::newRow("four bytes (a surrogate pair) cut after one") << QList<QByteArray>{"a\xf0", "\x9f\x8c\xa1"
                                                                                               "b"}
                                                                 << QStringLiteral("a\U0001F321b");
}

void TestConsoleText::charactersArriveWhole()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QString, shown);
    QStringList given;
    Utf16Device device([&](const QString &text) {
        given << text;
        return true;
    });
    // Each write must report all its bytes as taken, even those held back, or a caller would count
    // them as unwritten.
    for (const QByteArray &bytes : writes)
        QCOMPARE(device.write(bytes), bytes.size());
    QCOMPARE(given.join(QString()), shown);
    // back() needs a text that is not empty, so the sink must not be called when a write completes
    // no character.
    for (const QString &text : given)
        QVERIFY2(!text.contains(QChar::ReplacementCharacter) && !text.back().isHighSurrogate(),
                 qPrintable(text));
}

void TestConsoleText::textStreamOutput()
{
    QString given;
    Utf16Device device([&](const QString &text) {
        given += text;
        return true;
    });
    QTextStream out(&device);
    out << QStringLiteral("Überwachung 温度: ") << 3 << "\n";
    // QTextStream buffers its text, so the device may have seen nothing before this.
    out.flush();
    QCOMPARE(given, QStringLiteral("Überwachung 温度: 3\n"));
}

void TestConsoleText::failedSinkFailsTheWrite()
{
    // A sink that returns false must turn into -1, the error value of QIODevice::write.
    Utf16Device device([](const QString &) { return false; });
    QCOMPARE(device.write("x"), -1);
}

QTEST_GUILESS_MAIN(TestConsoleText)
#include "tst_console_text.moc"
