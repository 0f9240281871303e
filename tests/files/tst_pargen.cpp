/*
 * Checks how address, DNS, serial, TLS and NTP settings pass between ParGen.xml, a ParGenData and
 * the rules of Controllo_Dati. Loading is tested with small hand-written files that show the
 * fallbacks and the older element names, and saving by comparing bytes or by loading the result
 * again. The helper fileWith builds a valid file with chosen elements replaced, loadBytes stores
 * and loads it, and written looks up the text an element would be saved with. Each test works in
 * its own TempWorkspace, so none depends on files left by another.
 */
#include "PlatformFiles.h"
#include "core/ParGen.h"
#include "base/Xml.h"
#include "TestSupport.h"

#include <QFile>
#include <QTest>

namespace {

QString dataFile(const char *name)
{
    return QStringLiteral(TEST_DATA_DIR "/files/") + QLatin1String(name);
}

// The text an element would be written with, as the form holds it.
QString written(const ParGenData &d, const QString &element)
{
    for (const auto &[name, value] : parGenElements(d))
        if (name == element)
            return value;
    // A visible marker instead of empty text: some data rows expect an empty value, and a mistyped
    // element name must not pass for one.
    return QStringLiteral("<no such element>");
}

// A failed load only prints a warning and still returns the data, so the test goes on to its
// comparison; the warning then holds the real cause.
ParGenData loadBytes(const TempWorkspace &tmp, const QByteArray &xml)
{
    tmp.write(QStringLiteral("ParGen.xml"), xml);
    ParGenData d;
    const FileResult r = Load_ParGen(tmp.filePath(QStringLiteral("ParGen.xml")), d);
    if (!r.ok)
        qWarning() << r.error;
    return d;
}

// A file holding the valid defaults with some elements replaced ("Element=text").
QByteArray fileWith(const QStringList &overrides)
{
    ParGenData base = defaultParGen();
    // The defaults leave the poll time empty, which Controllo_Dati refuses with 1921, so without
    // this value even the base file would not pass.
    base.NTP_Poll_Time = QStringLiteral("60");
    XmlDocument doc;
    XmlElement root = doc.createRoot(QStringLiteral("Par_Gen"));
    for (const auto &[name, value] : parGenElements(base)) {
        // Overrides are split at the first equals sign: Eth_Conn_Primary_DNS2= empties that
        // element, and later equals signs stay in the value. A name that matches no element is
        // ignored silently, so a mistyped override leaves the file valid.
        QString text = value;
        for (const QString &o : overrides)
            if (o.section(u'=', 0, 0) == name)
                text = o.section(u'=', 1);
        root.addTextChild(name, text);
    }
    return doc.toBytes();
}

} // namespace

class TestParGen : public QObject
{
    Q_OBJECT

private slots:
    void noFileGivesNewConfiguration();
    void presentFileFallbacks_data();
    void presentFileFallbacks();
    void olderFileSavedWithCurrentNames();
    void newConfigurationWrittenExactly();
    void saveThenLoadKeepsTexts_data();
    void saveThenLoadKeepsTexts();
    void fileIsOwnerOnly();
    void brokenFileLeavesDataUntouched_data();
    void brokenFileLeavesDataUntouched();
    void unwritablePathReportsError();
    void rules_data();
    void rules();
};

void TestParGen::noFileGivesNewConfiguration()
{
    TempWorkspace tmp;
    ParGenData d;
    // A missing file is no error: it stands for a new configuration and replaces the data, this
    // stale port included.
    d.IEC61850_Server_Port = QStringLiteral("stale");
    const FileResult r = Load_ParGen(tmp.filePath(QStringLiteral("missing.xml")), d);
    QVERIFY(r.ok);
    QCOMPARE(d, defaultParGen());
    QCOMPARE(d.Eth_Conn_Secondary_DNS3, QStringLiteral("8"));
    QCOMPARE(d.SERIAL_BAUDRATE, 7);
    QCOMPARE(d.IEC61850_Server_Name_Of_Server, QStringLiteral("Gateway"));

    // A present file without any element differs from no file only in the secondary DNS.
    ParGenData empty = loadBytes(tmp, "<Par_Gen/>");
    QCOMPARE(empty.Eth_Conn_Secondary_DNS3, QStringLiteral("4"));
    QCOMPARE(empty.Eth_Conn_Secondary_DNS4, QStringLiteral("4"));
    empty.Eth_Conn_Secondary_DNS3 = empty.Eth_Conn_Secondary_DNS4 = QStringLiteral("8");
    QCOMPARE(empty, defaultParGen());
}

void TestParGen::presentFileFallbacks_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("expected");

    auto row = [](const char *tag, const char *children, const char *element, const char *expected) {
        QTest::newRow(tag) << (QByteArray("<Par_Gen>") + children + "</Par_Gen>")
                           << QString::fromLatin1(element) << QString::fromUtf8(expected);
    };
    row("ip missing", "", "IEC61850_Server_IP4", "10");
    row("ip older only", "<Ethernet_IP1>10</Ethernet_IP1>", "IEC61850_Server_IP1", "10");
    row("ip current wins", "<Ethernet_IP1>10</Ethernet_IP1><IEC61850_Server_IP1>11</IEC61850_Server_IP1>",
        "IEC61850_Server_IP1", "11");
    // Presence decides, not content: an empty current element still wins over a filled older one,
    // and their order in the file does not matter.
    row("ip current empty wins", "<IEC61850_Server_IP2/><Ethernet_IP2>5</Ethernet_IP2>",
        "IEC61850_Server_IP2", "");
    row("mask older empty", "<Ethernet_SM4></Ethernet_SM4>", "IEC61850_Server_SM4", "");
    row("gateway older", "<Ethernet_GAT3>7</Ethernet_GAT3>", "IEC61850_Server_GAT3", "7");
    row("gateway missing", "", "IEC61850_Server_GAT1", "192");
    row("en gat older", "<Ethernet_EN_GAT>1</Ethernet_EN_GAT>", "IEC61850_Server_EN_GAT", "1");
    row("en gat current wins",
        "<IEC61850_Server_EN_GAT>0</IEC61850_Server_EN_GAT><Ethernet_EN_GAT>1</Ethernet_EN_GAT>",
        "IEC61850_Server_EN_GAT", "0");
    // Flags are read in two ways. This one and the DHCP flag need exactly the text 1, so 01 or a
    // padded 1 is off. The TLS flags go by the number, so 01 and 001 are on while 2 is off.
    row("en gat leading zero", "<IEC61850_Server_EN_GAT>01</IEC61850_Server_EN_GAT>",
        "IEC61850_Server_EN_GAT", "0");
    row("dhcp blank around 1", "<Eth_Conn_DHCP_Cable> 1</Eth_Conn_DHCP_Cable>", "Eth_Conn_DHCP_Cable", "0");
    row("dhcp 1", "<Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable>", "Eth_Conn_DHCP_Cable", "1");
    row("wifi never read", "<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>", "Eth_Conn_DHCP_WiFi", "0");
    row("tls leading zero", "<TLS_Server_Enable>01</TLS_Server_Enable>", "TLS_Server_Enable", "1");
    row("tls 2", "<TLS_Server_Enable>2</TLS_Server_Enable>", "TLS_Server_Enable", "0");
    row("tls word", "<TLS_Server_Enable>yes</TLS_Server_Enable>", "TLS_Server_Enable", "0");
    row("known cert leading zero", "<TLS_Server_Enable_Known_Cert>001</TLS_Server_Enable_Known_Cert>",
        "TLS_Server_Enable_Known_Cert", "1");
    row("dns preset", "", "Eth_Conn_Primary_DNS2", "8");
    row("dns older only", "<IEC61850_Server_DNS2>9</IEC61850_Server_DNS2>", "Eth_Conn_Primary_DNS2", "9");
    row("dns current overrides",
        "<Eth_Conn_Primary_DNS1>4</Eth_Conn_Primary_DNS1><IEC61850_Server_DNS1>9</IEC61850_Server_DNS1>",
        "Eth_Conn_Primary_DNS1", "4");
    row("dns enable older", "<IEC61850_Server_EN_DNS>1</IEC61850_Server_EN_DNS>", "Eth_Conn_Enable_DNS", "1");
    row("dns enable current overrides",
        "<IEC61850_Server_EN_DNS>1</IEC61850_Server_EN_DNS><Eth_Conn_Enable_DNS>0</Eth_Conn_Enable_DNS>",
        "Eth_Conn_Enable_DNS", "0");
    row("dns enable missing", "", "Eth_Conn_Enable_DNS", "0");
    row("secondary missing", "", "Eth_Conn_Secondary_DNS1", "8");
    row("secondary present", "<Eth_Conn_Secondary_DNS4>1</Eth_Conn_Secondary_DNS4>",
        "Eth_Conn_Secondary_DNS4", "1");
    // The serial settings are positions in a list, not physical values. For the baud rate, a word,
    // empty text or the position 8 outside the list all fall back to 7.
    row("baud word", "<SERIAL_BAUDRATE>fast</SERIAL_BAUDRATE>", "SERIAL_BAUDRATE", "7");
    row("baud missing", "", "SERIAL_BAUDRATE", "7");
    row("baud empty", "<SERIAL_BAUDRATE/>", "SERIAL_BAUDRATE", "7");
    row("baud 3", "<SERIAL_BAUDRATE>3</SERIAL_BAUDRATE>", "SERIAL_BAUDRATE", "3");
    row("baud outside list", "<SERIAL_BAUDRATE>8</SERIAL_BAUDRATE>", "SERIAL_BAUDRATE", "7");
    row("parity negative", "<SERIAL_PARITY>-1</SERIAL_PARITY>", "SERIAL_PARITY", "0");
    row("parity even", "<SERIAL_PARITY>2</SERIAL_PARITY>", "SERIAL_PARITY", "2");
    row("stop bits 2", "<SERIAL_STOPBITS>1</SERIAL_STOPBITS>", "SERIAL_STOPBITS", "1");
    row("serial 485", "<SERIAL_SERIAL>1</SERIAL_SERIAL>", "SERIAL_SERIAL", "1");
    row("port missing", "", "IEC61850_Server_Port", "102");
    row("name missing", "", "IEC61850_Server_Name_Of_Server", "Gateway");
    row("name empty", "<IEC61850_Server_Name_Of_Server/>", "IEC61850_Server_Name_Of_Server", "");
    row("first match",
        "<IEC61850_Server_Port>1</IEC61850_Server_Port><IEC61850_Server_Port>2</IEC61850_Server_Port>",
        "IEC61850_Server_Port", "1");
    row("poll time missing", "", "NTP_Poll_Time", "");
    row("text untrimmed", "<Eth_Conn_Device_Name>  gw \xc3\xa9 </Eth_Conn_Device_Name>",
        "Eth_Conn_Device_Name", "  gw \xc3\xa9 ");

    // Added without the lambda, which always wraps the children in Par_Gen; here the root itself
    // is varied.
    QTest::newRow("root of any name")
        << QByteArray("<Other><IEC61850_Server_Port>5</IEC61850_Server_Port></Other>")
        << QStringLiteral("IEC61850_Server_Port") << QStringLiteral("5");
    // Only direct children of the root are read, so the port falls back to 102.
    QTest::newRow("nested element not a child")
        << QByteArray("<Par_Gen><x><IEC61850_Server_Port>5</IEC61850_Server_Port></x></Par_Gen>")
        << QStringLiteral("IEC61850_Server_Port") << QStringLiteral("102");
}

void TestParGen::presentFileFallbacks()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, element);
    QFETCH(QString, expected);
    TempWorkspace tmp;
    QCOMPARE(written(loadBytes(tmp, xml), element), expected);
}

void TestParGen::olderFileSavedWithCurrentNames()
{
    TempWorkspace tmp;
    ParGenData d;
    const FileResult loaded = Load_ParGen(dataFile("pargen_older.xml"), d);
    QVERIFY2(loaded.ok, qPrintable(loaded.error));
    QCOMPARE(d.IEC61850_Server_IP1, QStringLiteral("10"));
    QCOMPARE(d.IEC61850_Server_IP4, QStringLiteral("3"));
    QCOMPARE(d.IEC61850_Server_SM3, QStringLiteral("0"));
    QCOMPARE(d.IEC61850_Server_GAT4, QStringLiteral("254"));
    QVERIFY(d.IEC61850_Server_EN_GAT);
    QVERIFY(d.Eth_Conn_Enable_DNS);
    QCOMPARE(d.Eth_Conn_Primary_DNS3, QStringLiteral("1"));

    // The older names are understood on loading only. A save writes the current names, and loading
    // that file again must give the same data as the older file did.
    const QString path = tmp.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(Save_ParGen(path, d).ok);
    const QByteArray bytes = tmp.read(QStringLiteral("ParGen.xml"));
    QVERIFY(!bytes.contains("Ethernet_"));
    QVERIFY(!bytes.contains("IEC61850_Server_DNS"));
    QVERIFY(!bytes.contains("IEC61850_Server_EN_DNS"));
    QVERIFY(bytes.contains("<IEC61850_Server_GAT4>254</IEC61850_Server_GAT4>"));
    ParGenData again;
    QVERIFY(Load_ParGen(path, again).ok);
    QCOMPARE(again, d);
}

void TestParGen::newConfigurationWrittenExactly()
{
    TempWorkspace tmp;
    const QString path = tmp.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(Save_ParGen(path, defaultParGen()).ok);
    // Comparing bytes with a stored file fixes element order, default values and line ends
    // together, so a changed default also needs a new stored file.
    QFile golden(dataFile("pargen_new.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(tmp.read(QStringLiteral("ParGen.xml")), golden.readAll());

    // WiFi is written "0" even when the data says otherwise.
    ParGenData wifi = defaultParGen();
    wifi.Eth_Conn_DHCP_WiFi = true;
    QVERIFY(Save_ParGen(path, wifi).ok);
    QVERIFY(tmp.read(QStringLiteral("ParGen.xml")).contains("<Eth_Conn_DHCP_WiFi>0</Eth_Conn_DHCP_WiFi>"));
}

void TestParGen::saveThenLoadKeepsTexts_data()
{
    // XML parsers turn a raw CRLF or a lone CR in element text into LF, so the line-end rows
    // survive only if CR is written as a character reference. Text made of white space alone must
    // not be dropped either.
    QTest::addColumn<QString>("text");
    QTest::newRow("blanks only") << QStringLiteral("   ");
    QTest::newRow("crlf") << QStringLiteral("-----BEGIN KEY-----\r\nAbC+/=\r\n-----END KEY-----\r\n");
    QTest::newRow("lone cr and lf") << QStringLiteral("a\rb\nc\r");
    QTest::newRow("tabs") << QStringLiteral("\ta\t b\t");
    QTest::newRow("non-ascii") << QStringLiteral("Zürich ĉ € 日本 \U0001F600");
    QTest::newRow("xml specials") << QStringLiteral("<&>\"' ]]> &amp; <!-- x -->");
    QTest::newRow("edges blank") << QStringLiteral(" \r\n x \r\n ");
}

void TestParGen::saveThenLoadKeepsTexts()
{
    QFETCH(QString, text);
    ParGenData d = defaultParGen();
    for (QString *s : {&d.IEC61850_Server_IP1, &d.IEC61850_Server_Password, &d.IEC61850_Server_Name_Of_Server,
                       &d.Eth_Conn_Device_Name, &d.Eth_Conn_Secondary_DNS4, &d.TLS_Server_Key,
                       &d.TLS_Server_Key_Password, &d.TLS_Server_Server_Certificate,
                       &d.TLS_Server_Root_Certificate, &d.NTP_Server_URL, &d.NTP_Poll_Time})
        *s = text;
    // Eth_Conn_DHCP_WiFi is left out because it is written as 0 and not read, so a true value
    // would not come back.
    d.IEC61850_Server_EN_GAT = d.Eth_Conn_DHCP_Cable = d.Eth_Conn_Enable_DNS = true;
    d.TLS_Server_Enable = d.TLS_Server_Enable_Known_Cert = true;
    // Two stop bits with even parity is a pair Controllo_Dati refuses with 531. It must still come
    // back unchanged, because saving and loading do not apply those rules.
    d.SERIAL_SERIAL = 1;
    d.SERIAL_BAUDRATE = 2;
    d.SERIAL_PARITY = 2;
    d.SERIAL_STOPBITS = 1;

    TempWorkspace tmp;
    const QString path = tmp.filePath(QStringLiteral("ParGen.xml"));
    QVERIFY(Save_ParGen(path, d).ok);
    const QByteArray bytes = tmp.read(QStringLiteral("ParGen.xml"));
    QVERIFY(bytes.startsWith("<Par_Gen>"));
    QVERIFY(bytes.endsWith("<!--SW_VERSION = 1.003-->\r\n"));
    ParGenData back;
    QVERIFY(Load_ParGen(path, back).ok);
    QCOMPARE(back, d);
}

void TestParGen::fileIsOwnerOnly()
{
    TempWorkspace tmp;
    const QString path = tmp.filePath(QStringLiteral("ParGen.xml"));
    QString why;
    // Where the temp folder cannot keep owner-only permissions, the test is skipped with the
    // reason instead of failing for something Save_ParGen cannot influence.
    if (!ownerOnlyKept(tmp.path(), &why))
        QSKIP(qPrintable(why));
    QVERIFY(Save_ParGen(path, defaultParGen()).ok);
    QVERIFY2(isOwnerOnlyFile(path, &why), qPrintable(why));
}

void TestParGen::brokenFileLeavesDataUntouched_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("unclosed") << QByteArray("<Par_Gen><IEC61850_Server_Port>5</IEC61850_Server_Port>");
    QTest::newRow("mismatched") << QByteArray("<Par_Gen><a></b></Par_Gen>");
    // An empty file is an error, unlike a missing one, which loads as a new configuration.
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not xml") << QByteArray("IEC61850_Server_Port=5");
}

void TestParGen::brokenFileLeavesDataUntouched()
{
    QFETCH(QByteArray, xml);
    TempWorkspace tmp;
    tmp.write(QStringLiteral("ParGen.xml"), xml);
    ParGenData d = defaultParGen();
    // 4242 differs from the default 102, so a load that reset the data before failing would show.
    // The two list loaders behave differently: they reset their rows on failure.
    d.IEC61850_Server_Port = QStringLiteral("4242");
    const ParGenData before = d;
    const FileResult r = Load_ParGen(tmp.filePath(QStringLiteral("ParGen.xml")), d);
    QVERIFY(!r.ok);
    QVERIFY(r.error.contains(QStringLiteral("ParGen.xml")));
    QCOMPARE(d, before);
}

void TestParGen::unwritablePathReportsError()
{
    TempWorkspace tmp;
    tmp.write(QStringLiteral("plainfile"), "x");
    // plainfile is a file, so nothing can be created beneath it; the save has to fail and leave
    // its content alone.
    const FileResult r = Save_ParGen(tmp.filePath(QStringLiteral("plainfile/ParGen.xml")), defaultParGen());
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QCOMPARE(tmp.read(QStringLiteral("plainfile")), QByteArray("x"));
}

void TestParGen::rules_data()
{
    QTest::addColumn<QStringList>("overrides");
    QTest::addColumn<int>("message"); // -1: passes

    auto row = [](const char *tag, QStringList o, int message) { QTest::newRow(tag) << o << message; };
    row("valid defaults", {}, -1);
    // The DNS octets are checked only while Eth_Conn_Enable_DNS is 1.
    row("dns off, bad octet ignored", {"Eth_Conn_Primary_DNS1=x"}, -1);
    // Messages count up with the octet inside each group: primary DNS octet n gives 1950 + n,
    // secondary 1954 + n, address 606 + n, mask 610 + n and gateway 614 + n. An empty second mask
    // octet therefore gives 612.
    row("dns 1 above 255", {"Eth_Conn_Enable_DNS=1", "Eth_Conn_Primary_DNS1=256"}, 1951);
    row("dns 2 empty", {"Eth_Conn_Enable_DNS=1", "Eth_Conn_Primary_DNS2="}, 1952);
    row("dns 4 negative", {"Eth_Conn_Enable_DNS=1", "Eth_Conn_Primary_DNS4=-1"}, 1954);
    row("dns 0 and 255 pass",
        {"Eth_Conn_Enable_DNS=1", "Eth_Conn_Primary_DNS1=0", "Eth_Conn_Primary_DNS2=255"}, -1);
    row("secondary 1", {"Eth_Conn_Enable_DNS=1", "Eth_Conn_Secondary_DNS1=1.5"}, 1955);
    row("secondary 3", {"Eth_Conn_Enable_DNS=1", "Eth_Conn_Secondary_DNS3=abc"}, 1957);
    // The secondary override is listed first, yet 1953 is reported: the order of the checks
    // decides, not that of the overrides.
    row("primary before secondary",
        {"Eth_Conn_Enable_DNS=1", "Eth_Conn_Secondary_DNS1=x", "Eth_Conn_Primary_DNS3=x"}, 1953);
    row("ip 1 above 255", {"IEC61850_Server_IP1=256"}, 607);
    // DHCP does not switch the address check off, whereas the gateway octets are checked only when
    // their own flag is on.
    row("ip 4 letter with dhcp", {"Eth_Conn_DHCP_Cable=1", "IEC61850_Server_IP4=a"}, 610);
    row("mask 2 empty", {"IEC61850_Server_SM2="}, 612);
    row("mask 4 big", {"IEC61850_Server_SM4=99999999999999999999"}, 614);
    row("gateway off, letter passes", {"IEC61850_Server_GAT1=x"}, -1);
    row("gateway on, letter", {"IEC61850_Server_EN_GAT=1", "IEC61850_Server_GAT1=x"}, 615);
    row("gateway on, 4 above 255", {"IEC61850_Server_EN_GAT=1", "IEC61850_Server_GAT4=256"}, 618);
    row("ip before port", {"IEC61850_Server_IP2=x", "IEC61850_Server_Port=x"}, 608);
    // Valid ports run from 0 to 65535 without 10000; empty, negative and too large values share
    // message 437.
    row("port 10000", {"IEC61850_Server_Port=10000"}, 437);
    row("port 65536", {"IEC61850_Server_Port=65536"}, 437);
    row("port empty", {"IEC61850_Server_Port="}, 437);
    row("port negative", {"IEC61850_Server_Port=-1"}, 437);
    row("port 0", {"IEC61850_Server_Port=0"}, -1);
    row("port 65535", {"IEC61850_Server_Port=65535"}, -1);
    row("port 9999", {"IEC61850_Server_Port=9999"}, -1);
    row("name blanks", {"IEC61850_Server_Name_Of_Server=   "}, 1961);
    row("name empty", {"IEC61850_Server_Name_Of_Server="}, 1961);
    row("name padded passes", {"IEC61850_Server_Name_Of_Server= a "}, -1);
    // Spaces, tabs and CR alone make a name blank, but a no-break space counts as content.
    row("name of a no-break space passes", {"IEC61850_Server_Name_Of_Server=\u00A0"}, -1);
    row("name of tabs and CR", {"IEC61850_Server_Name_Of_Server=\t\r"}, 1961);
    row("poll max", {"NTP_Poll_Time=10000000"}, -1);
    row("poll above max", {"NTP_Poll_Time=10000001"}, 1921);
    row("poll empty", {"NTP_Poll_Time="}, 1921);
    row("poll negative", {"NTP_Poll_Time=-1"}, 1921);
    row("poll 0", {"NTP_Poll_Time=0"}, -1);
    // Position 1 of the stop bits stands for two of them, which is allowed only with parity 0.
    row("two stop bits odd", {"SERIAL_STOPBITS=1", "SERIAL_PARITY=1"}, 531);
    row("two stop bits even", {"SERIAL_STOPBITS=1", "SERIAL_PARITY=2"}, 531);
    row("two stop bits none", {"SERIAL_STOPBITS=1", "SERIAL_PARITY=0"}, -1);
    row("one stop bit even", {"SERIAL_STOPBITS=0", "SERIAL_PARITY=2"}, -1);
    // Two rules are broken here; the poll time is checked before the serial pair, so 1921 is the
    // one reported.
    row("poll before serial", {"NTP_Poll_Time=", "SERIAL_STOPBITS=1", "SERIAL_PARITY=1"}, 1921);
}

void TestParGen::rules()
{
    QFETCH(QStringList, overrides);
    QFETCH(int, message);
    TempWorkspace tmp;
    // The overrides go through a file and the loader, so the rules see the values as loading
    // leaves them, not as a test might set them in the struct.
    const ValidationResult r = Controllo_Dati(loadBytes(tmp, fileWith(overrides)));
    QCOMPARE(r.ok, message < 0);
    QCOMPARE(r.messageIndex, message);
    // These messages belong to no table row, so row is 0 for failures as well as passes.
    QCOMPARE(r.row, 0);
}

QTEST_GUILESS_MAIN(TestParGen)
#include "tst_pargen.moc"
