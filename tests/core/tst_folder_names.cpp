/*
 * Checks two predicates on folder names against one table: whether Windows reserves the name for a
 * device, and whether Windows would keep a folder under exactly that name. The data function lists
 * names with both expected answers, and the test runs once for each row. In the table a device
 * name is never kept, but a name can also fail for its last character or for a forbidden one
 * inside it.
 */
#include "core/FolderName.h"

#include <QTest>

// Windows' folder-name rule holds on every system, so that a workspace shared with a
// Windows colleague can be checked from Linux too.
class TestFolderNames : public QObject
{
    Q_OBJECT

private slots:
    void windowsRule_data();
    void windowsRule();
};

void TestFolderNames::windowsRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("device");
    QTest::addColumn<bool>("kept");
    QTest::newRow("plain") << "Plant 1" << false << true;
    QTest::newRow("non-ASCII") << QStringLiteral("Überwachung 温度") << false << true;
    QTest::newRow("inner dot") << "Nord.Ost" << false << true;
    QTest::newRow("console") << "CON" << true << false;
    QTest::newRow("device, lower case, extension") << "nul.txt" << true << false;
    // The part before the dot is "aux" with a blank behind it, and it still counts as the device.
    QTest::newRow("device before a blank and an extension") << "aux .x" << true << false;
    QTest::newRow("port 1") << "com1" << true << false;
    QTest::newRow("port 0") << "COM0" << true << false;
    QTest::newRow("printer 0") << "lpt0" << true << false;
    QTest::newRow("port superscript 1") << QStringLiteral("COM\u00b9") << true << false;
    QTest::newRow("port superscript 2") << QStringLiteral("COM\u00b2.log") << true << false;
    QTest::newRow("printer superscript 3") << QStringLiteral("LPT\u00b3") << true << false;
    QTest::newRow("superscript 4 is no port") << QStringLiteral("COM\u2074") << false << true;
    QTest::newRow("two digits") << "COM10" << false << true;
    QTest::newRow("device name inside") << "CONSOLE" << false << true;
    QTest::newRow("trailing dot") << "Nord." << false << false;
    QTest::newRow("trailing blank") << "Nord " << false << false;
    QTest::newRow("colon") << "a:b" << false << false;
    QTest::newRow("question mark") << "a?" << false << false;
    QTest::newRow("control character") << QStringLiteral("a\u0001b") << false << false;
}

void TestFolderNames::windowsRule()
{
    QFETCH(QString, name);
    QFETCH(bool, device);
    QFETCH(bool, kept);
    QCOMPARE(isWindowsDeviceName(name), device);
    QCOMPARE(windowsKeepsFolderName(name), kept);
}

QTEST_GUILESS_MAIN(TestFolderNames)
#include "tst_folder_names.moc"
