/*
 * Checks the XML job file that Compile_XML_Parameter_New_Boot writes for the updater. The main
 * test builds the expected pairs of name and text by hand, reads the file back and compares the
 * lists, so both the texts and the order of the elements count. The other tests check the form of
 * the protection code and that a refused or failed call returns an error. The tests that ask for a
 * job work in a TempWorkspace of their own, which Init_Workspace sets up before the call.
 */
#include "TestSupport.h"
#include "base/BuildConstants.h"
#include "core/Workspace.h"
#include "update/Update.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

#include "base/Xml.h"

namespace {

using Texts = QList<QPair<QString, QString>>;

// The 19 children of one operation as the device family's updater reads them.
Texts operation(const QString &file, const QString &start, const QString &bank, const QString &readBack,
                const QString &css, const QString &goToApp)
{
    // The order counts, as the lists are compared pair by pair. The six parameters are what may
    // differ between operations; the other texts are the same in each.
    return {{"Ope_Protection_Enabled", ""},
            {"Ope_GoToBoot_Before", "0"},
            {"Ope_GoToApp_Before", "0"},
            {"Ope_IP_Address", ""},
            {"Ope_Port", "2008"},
            {"Ope_Port_Sec", "2007"},
            {"Ope_Erase_Memory", "0"},
            {"Ope_FileName", file},
            {"Ope_Start_Address", start},
            {"Ope_Memory_Type", "0"},
            {"Ope_Bank_Type", bank},
            {"Ope_Read_Back", readBack},
            {"Ope_Write_CSS", css},
            {"Ope_Address_CSS", "0x07A00"},
            {"Ope_Command_CSS", "0x02"},
            {"Ope_Write_Internal_Data", "0"},
            {"Ope_WID_Address", "0x07810"},
            {"Ope_WID_Command", "0x02"},
            {"Ope_WID_Data", "0x00, 0x00, 0x00, 0x01"},
            {"Ope_GoToApp_After", goToApp}};
}

// Name and text of each child element.
Texts childTexts(const XmlElement &node)
{
    Texts out;
    // Only direct children are read. An element that merely holds others is expected to give an
    // empty text, so Protections and Operations are looked into separately.
    for (const XmlElement &c : node.children())
        out.append({c.name(), c.text()});
    return out;
}

} // namespace

class TestUpdateJob : public QObject
{
    Q_OBJECT

private slots:
    void jobPerOption_data();
    void jobPerOption();
    void protectionCodeForm();
    void refusedInputs_data();
    void refusedInputs();
    void unwritableJobFile();
};

void TestUpdateJob::jobPerOption_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QStringList>("kinds"); // f firmware, 1 bank 1, 2 bank 2; last marked '*'
    // Option 0 gives three operations, and only the last one, marked by the asterisk, has
    // Ope_GoToApp_After set to 1.
    QTest::newRow("firmware + configuration") << 0 << true << QStringList{"f", "1", "2*"};
    QTest::newRow("firmware, no read-back") << 1 << false << QStringList{"f*"};
    QTest::newRow("configuration") << 2 << true << QStringList{"1", "2*"};
}

void TestUpdateJob::jobPerOption()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QStringList, kinds);

    TempWorkspace tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    ws.ProjectDir = tmp.makeConfiguration(QStringLiteral("Plant A"));
    // The leading blank must reach IP_Address_Dev unchanged, as the expected list uses this same
    // string.
    const QString address = QStringLiteral(" 192.168.2.205");
    const FileResult r = Compile_XML_Parameter_New_Boot(ws, address, option, readBack);
    QVERIFY2(r.ok, qPrintable(r.error));

    XmlDocument doc;
    const Result<> loaded = doc.loadFile(jobFilePath(ws.AppDir));
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    const XmlElement root = doc.root();
    QCOMPARE(root.name(), QStringLiteral("Ethernet_Update"));
    // The pairs of name and text do not tell how an empty element was written or whether there
    // were attributes, so the bytes themselves are checked too.
    QFile raw(jobFilePath(ws.AppDir));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // The updater reads elements only; empty values are elements without any text.
    QVERIFY(!bytes.contains("=\""));
    QVERIFY(bytes.contains("<Ope_Protection_Enabled/>") && bytes.contains("<Ope_IP_Address/>"));

    const Texts top = childTexts(root);
    const Texts expectedTop = {{"Version", "1000"},
                               {"Title", Build::MakerLabel + " - CX40918 Ethernet Update"},
                               {"IP_Address_Dev", address},
                               {"Application_Port", "10000"},
                               {"Boot_Port", "2008"},
                               {"Boot_Port_Sec", "2007"},
                               {"Address_Protection", "0x07800"},
                               {"Protections", ""},
                               {"Operations", ""}};
    QCOMPARE(top, expectedTop);
    QCOMPARE(childTexts(root.child("Protections")), Texts({{"Protection", Build::WriteProtectionCode}}));

    const QString rb = readBack ? "1" : "0";
    QList<Texts> expected;
    for (const QString &kind : kinds) {
        const QString last = kind.endsWith('*') ? "1" : "0";
        // Firmware has bank type 1 and Ope_Write_CSS on; both configuration banks have type 2 with
        // it off, and differ from each other in file and start address.
        if (kind.startsWith('f'))
            expected << operation(QDir::toNativeSeparators(ws.MasterDir + "/Sim40918.sim"), "0x8000", "1", rb,
                                  "1", last);
        else if (kind.startsWith('1'))
            expected << operation(QDir::toNativeSeparators(ws.ProjectDir + "/bin/bank1.bin"), "0x07000", "2",
                                  rb, "0", last);
        else
            expected << operation(QDir::toNativeSeparators(ws.ProjectDir + "/bin/bank2.bin"), "0x80000", "2",
                                  rb, "0", last);
    }
    QList<Texts> actual;
    for (const XmlElement &op : root.child("Operations").children()) {
        // childTexts leaves out the name of the element itself, so it is checked here.
        QCOMPARE(op.name(), QStringLiteral("Operation"));
        actual << childTexts(op);
    }
    QCOMPARE(actual, expected);
    // Index 7 is Ope_FileName. The comparison above builds its paths from the same workspace, so
    // on its own it would accept relative ones too.
    QVERIFY(QDir::isAbsolutePath(actual.first()[7].second));
}

void TestUpdateJob::protectionCodeForm()
{
    // The job test compares the file with this same constant and would not notice a malformed one.
    // 0x1AF has the right form, 0x1af and 0x1A do not.
    QVERIFY(QRegularExpression("^0x[0-9A-F]{3}$").match(Build::WriteProtectionCode).hasMatch());
}

void TestUpdateJob::refusedInputs_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("open");
    // The valid options are 0 to 2, so -1 and 3 lie just outside at either end.
    QTest::newRow("option below range") << -1 << true;
    QTest::newRow("option above range") << 3 << true;
    QTest::newRow("banks without configuration") << 2 << false;
}

void TestUpdateJob::refusedInputs()
{
    QFETCH(int, option);
    QFETCH(bool, open);
    TempWorkspace tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    // Otherwise ProjectDir stays as Init_Workspace left it, and option 2 has no configuration to
    // take its banks from.
    if (open)
        ws.ProjectDir = tmp.makeConfiguration(QStringLiteral("A"));
    const FileResult r = Compile_XML_Parameter_New_Boot(ws, "127.0.0.1", option, true);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(!QFile::exists(jobFilePath(ws.AppDir)));
}

void TestUpdateJob::unwritableJobFile()
{
    TempWorkspace tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    // A folder blocks the writing whatever rights the user has, which a read-only file might not.
    QVERIFY(QDir().mkpath(jobFilePath(ws.AppDir))); // a folder in the file's place
    const FileResult r = Compile_XML_Parameter_New_Boot(ws, "127.0.0.1", 1, true);
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains("Ethernet_Update.xml"));
}

QTEST_GUILESS_MAIN(TestUpdateJob)
#include "tst_update_job.moc"
