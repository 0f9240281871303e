/*
 * Replays stored input files through the reader each was kept for. The data slot adds one row per
 * file, from a reader's own folder and from its folder under regressions, and the test slot then
 * runs once per row.
 */
#include "FuzzReaders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

// Seeds and every input a fuzzer ever failed on: each must pass its reader quickly.
class TestFuzzReplay : public QObject
{
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
};

void TestFuzzReplay::replay_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("path");
    const QString root = QStringLiteral(TEST_DATA_DIR "/fuzz");
    int count = 0;
    for (const QString &reader : fuzzReaderNames()) {
        for (const QString &sub : {reader, QStringLiteral("regressions/") + reader}) {
            const QDir dir(root + QLatin1Char('/') + sub);
            for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
                QTest::addRow("%s/%s", qPrintable(sub), qPrintable(name)) << reader << dir.filePath(name);
                ++count;
            }
        }
    }
    // QDir lists nothing for a missing folder and reports no error, so without this count a wrong
    // root would pass with no rows.
    QVERIFY2(count > 0, "no stored fuzz inputs found");
}

void TestFuzzReplay::replay()
{
    QFETCH(QString, reader);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QElapsedTimer timer;
    // The clock starts after the file is in memory, so disk time doesn't count towards the 1000
    // ms.
    timer.start();
    QVERIFY(runFuzzReader(reader, bytes));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed()) + " ms"));
}

QTEST_GUILESS_MAIN(TestFuzzReplay)
#include "tst_fuzz_replay.moc"
