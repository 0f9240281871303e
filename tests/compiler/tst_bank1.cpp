/*
 * Compiles small ParGen sources and compares the resulting 2048-byte bank 1 with bytes laid out by
 * hand. Three cases compare the whole block: no source, an empty root, and a file with many fields
 * set; a table then checks one field at a time by offset. The expected blocks start from
 * expectedResetBlock() and get patches for what the source changes, with the byte sum put in last.
 * Two further cases follow server fields into bank 2 and call the sealing function directly.
 */
#include "CompilerFixture.h"

#include "compiler/Bank1.h"
#include "compiler/Bank2.h"

#include <QTest>

namespace {

// The reset block as the device documentation lays it out, bank-2 address included.
QByteArray expectedResetBlock()
{
    // Starts from zeros, so a byte without a patch is expected to be 0. The checksum at 2044 is
    // left at 0 as well; each caller fills it in once its own patches are done.
    QByteArray b(2048, '\0');
    patch(b, 0, hex("90 D0 03 00 | 90 D0 03 00"));
    patch(b, 12, hex("80 25 00 00"));
    patch(b, 40, hex("C0 A8 02 CD | FF FF FF 00 | FF FF FF FF | 10 27 | 11 27 | 11 27"));
    patch(b, 436, hex("08 08 08 08 08 08 08 08"));
    patch(b, 1512, hex("00 04 08 00"));
    return b;
}

// Adds up the bytes before the checksum field, separately from the code under test. The cast keeps
// 0xFF at 255 where char is signed and would count it as -1. The largest sum, 2044 * 255 = 521220,
// fits easily.
quint32 byteSum(const QByteArray &block)
{
    quint32 sum = 0;
    for (int i = 0; i < 2044; ++i)
        sum += quint8(block[i]);
    return sum;
}

// Leaves the other two sources empty, so what is seen in the block comes from the given ParGen
// elements or from fallbacks.
QByteArray bank1Of(const Fields &elements)
{
    return compileSources({parGenXml(elements), {}, {}}).bank1;
}

} // namespace

// The tests need no workspace or process: the sources are handed to the compiler as byte arrays
// and the banks come back in memory.
class TestBank1 : public QObject
{
    Q_OBJECT

private slots:
    void withoutParGenIsTheResetBlock()
    {
        QByteArray expected = expectedResetBlock();
        // The patched bytes add up to 710 + 165 + 567 + 765 + 1020 + 167 + 64 + 12 = 3470, or
        // 0x0D8E, stored low byte first.
        patch(expected, 2044, hex("8E 0D 00 00")); // 3470
        QCOMPARE(compileSources({}).bank1, expected);
    }

    void emptyRootTakesEveryFallback()
    {
        QByteArray expected = expectedResetBlock();
        patch(expected, 40, hex("C0 A8 00 0A"));
        patch(expected, 64, hex("E8 03 00 00"));
        patch(expected, 400, hex("00 C2 01 00"));
        patch(expected, 1396, "Gateway");
        patch(expected, 1644, "1.003");
        // From 3470 the address takes away 197, while the poll time adds 235, the baud rate 195,
        // "Gateway" 722 and "1.003" 242, which gives 4667.
        patch(expected, 2044, hex("3B 12 00 00")); // 4667
        QCOMPARE(compileSources({"<Par_Gen/>", {}, {}}).bank1, expected);
    }

    // Fields without a patch below, such as the password and the TLS key, are expected to leave
    // bank 1 alone; an unwanted write would fail the comparison of the whole block.
    void everyFieldOfAFullFile()
    {
        const Fields file = {
            {"IEC61850_Server_IP1", "10"},
            {"IEC61850_Server_IP2", "20"},
            {"IEC61850_Server_IP3", "30"},
            {"IEC61850_Server_IP4", "40"},
            {"IEC61850_Server_SM1", "255"},
            {"IEC61850_Server_SM2", "255"},
            {"IEC61850_Server_SM3", "0"},
            {"IEC61850_Server_SM4", "0"},
            {"IEC61850_Server_GAT1", "10"},
            {"IEC61850_Server_GAT2", "20"},
            {"IEC61850_Server_GAT3", "30"},
            {"IEC61850_Server_GAT4", "1"},
            {"IEC61850_Server_EN_GAT", "1"},
            {"IEC61850_Server_Port", "2102"},
            {"IEC61850_Server_Password", "pw"},
            {"IEC61850_Server_Name_Of_Server", "Süd€"},
            {"Eth_Conn_Device_Name", "gw-01"},
            {"Eth_Conn_DHCP_Cable", "1"},
            {"Eth_Conn_DHCP_WiFi", "1"},
            {"Eth_Conn_Enable_DNS", "1"},
            {"Eth_Conn_Primary_DNS1", "1"},
            {"Eth_Conn_Primary_DNS2", "1"},
            {"Eth_Conn_Primary_DNS3", "1"},
            {"Eth_Conn_Primary_DNS4", "1"},
            {"Eth_Conn_Secondary_DNS1", "9"},
            {"Eth_Conn_Secondary_DNS2", "9"},
            {"Eth_Conn_Secondary_DNS3", "9"},
            {"Eth_Conn_Secondary_DNS4", "9"},
            {"TLS_Server_Enable", "1"},
            {"TLS_Server_Key", "KEY"},
            {"NTP_Server_URL", "ntp.local"},
            {"NTP_Poll_Time", "3600"},
            {"SERIAL_SERIAL", "0"},
            {"SERIAL_BAUDRATE", "4"},
            {"SERIAL_PARITY", "2"},
            {"SERIAL_STOPBITS", "0"},
        };
        QByteArray expected = expectedResetBlock();
        patch(expected, 40, hex("0A 14 1E 28 | FF FF 00 00 | 0A 14 1E 01"));
        patch(expected, 60, hex("00 00 08 00 | 10 0E 00 00"));
        patch(expected, 400, hex("00 4B 00 00"));
        // Parity index 2 is stored unchanged at 424. Stop bits 0 need no patch at 430, where the
        // reset block already holds 0.
        patch(expected, 424, hex("02"));
        // Both DHCP fields are 1 in the file, yet only the first of these two bytes is expected to
        // be set.
        patch(expected, 1256, hex("01 00"));
        patch(expected, 1300, "gw-01");
        patch(expected, 1340, hex("09 09 09 09"));
        patch(expected, 1396, hex("53 FC 64 AC")); // low 8 bits of S, ü, d, €
        patch(expected, 1420, hex("01 01 01 01"));
        patch(expected, 1520, hex("01 00 00 00"));
        patch(expected, 1644, "1.003");
        // Has to be the last patch, since the sum depends on all the earlier ones. It does not
        // count itself, as byteSum() stops before 2044.
        patch(expected, 2044, le32(byteSum(expected)));
        QCOMPARE(bank1Of(file), expected);
    }

    void fields_data()
    {
        QTest::addColumn<Fields>("file");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("expected");

        const QString longName = "ABCDEFGHIJKLMNOPQRST";
        // The thirteen older names must fill the same twelve bytes as the current ones: address,
        // mask and gateway follow each other from offset 40.
        QTest::newRow("older network names")
            << Fields{{"Ethernet_IP1", "10"},  {"Ethernet_IP2", "1"},   {"Ethernet_IP3", "2"},
                      {"Ethernet_IP4", "3"},   {"Ethernet_SM1", "255"}, {"Ethernet_SM2", "255"},
                      {"Ethernet_SM3", "0"},   {"Ethernet_SM4", "0"},   {"Ethernet_GAT1", "10"},
                      {"Ethernet_GAT2", "1"},  {"Ethernet_GAT3", "2"},  {"Ethernet_GAT4", "254"},
                      {"Ethernet_EN_GAT", "1"}}
            << 40 << hex("0A 01 02 03 | FF FF 00 00 | 0A 01 02 FE");
        // The older name comes first in the file and still loses: 11 gives 0B, and the three
        // missing octets fall back to 168, 0 and 10.
        QTest::newRow("current name wins over older")
            << Fields{{"Ethernet_IP1", "10"}, {"IEC61850_Server_IP1", "11"}} << 40 << hex("0B A8 00 0A");
        QTest::newRow("gateway disabled")
            << Fields{{"IEC61850_Server_GAT1", "10"}, {"IEC61850_Server_EN_GAT", "0"}} << 48
            << hex("FF FF FF FF");
        // A gateway octet alone is not enough. Unless the enable field is exactly "1", the gateway
        // stays at FF FF FF FF, which is also what the reset block holds.
        QTest::newRow("gateway enable missing")
            << Fields{{"IEC61850_Server_GAT1", "10"}} << 48 << hex("FF FF FF FF");
        QTest::newRow("gateway enabled, fallback octets")
            << Fields{{"IEC61850_Server_EN_GAT", "1"}} << 48 << hex("C0 A8 00 01");
        QTest::newRow("gateway enable not exactly 1")
            << Fields{{"IEC61850_Server_EN_GAT", "01"}} << 48 << hex("FF FF FF FF");
        // 300 is 0x12C, and its low byte 2C is kept, so the value is neither limited to 255 nor
        // replaced by the fallback.
        QTest::newRow("octet 300 keeps low 8 bits")
            << Fields{{"IEC61850_Server_IP1", "300"}} << 40 << hex("2C");
        QTest::newRow("octet not a number")
            << Fields{{"IEC61850_Server_SM4", "x"}} << 44 << hex("FF FF FF 00");
        // The field has 16 bytes: 15 characters and a closing zero. Including that zero in the
        // expected bytes shows that the sixteenth character was dropped.
        QTest::newRow("name of server of 20 characters")
            << Fields{{"IEC61850_Server_Name_Of_Server", longName}} << 1396
            << (longName.left(15).toLatin1() + '\0');
        // An element that is present but empty clears the field, unlike a missing one, for which
        // "Gateway" is stored.
        QTest::newRow("empty name of server")
            << Fields{{"IEC61850_Server_Name_Of_Server", ""}} << 1396 << QByteArray(16, '\0');
        // Two copies make 40 characters, of which 31 and a closing zero fit into the 32 bytes.
        QTest::newRow("device name cut at 31") << Fields{{"Eth_Conn_Device_Name", longName + longName}}
                                               << 1300 << ((longName + longName).left(31).toLatin1() + '\0');
        // U+FEFF inside a file is text, stored like any other character (its low 8 bits).
        QTest::newRow("device name starting with U+FEFF")
            << Fields{{"Eth_Conn_Device_Name", u"\uFEFFDev"_qs}} << 1300 << hex("FF 44 65 76 00");
        QTest::newRow("baud index 3") << Fields{{"SERIAL_BAUDRATE", "3"}} << 400 << hex("80 25 00 00");
        QTest::newRow("baud index 0") << Fields{{"SERIAL_BAUDRATE", "0"}} << 400 << hex("B0 04 00 00");
        // Indexes outside the table, on either side, give 9600 (0x2580), while text that is no
        // number gives the same 115200 (0x1C200) as a missing element.
        QTest::newRow("baud index 12") << Fields{{"SERIAL_BAUDRATE", "12"}} << 400 << hex("80 25 00 00");
        QTest::newRow("baud index -1") << Fields{{"SERIAL_BAUDRATE", "-1"}} << 400 << hex("80 25 00 00");
        QTest::newRow("baud word") << Fields{{"SERIAL_BAUDRATE", "abc"}} << 400 << hex("00 C2 01 00");
        // The file holds an index here, not a count: 1 is stored as 2 and 0 stays 0.
        QTest::newRow("stop bits 1 stored as 2") << Fields{{"SERIAL_STOPBITS", "1"}} << 430 << hex("02");
        QTest::newRow("stop bits 0") << Fields{{"SERIAL_STOPBITS", "0"}} << 430 << hex("00");
        QTest::newRow("parity odd") << Fields{{"SERIAL_PARITY", "1"}} << 424 << hex("01");
        QTest::newRow("RS485") << Fields{{"SERIAL_SERIAL", "1"}} << 1520 << hex("00 00 00 00");
        QTest::newRow("RS232") << Fields{{"SERIAL_SERIAL", "0"}} << 1520 << hex("01 00 00 00");
        // The leading blank counts, so " 0" is not taken as "0" and the result is the same as for
        // "1".
        QTest::newRow("serial not exactly 0")
            << Fields{{"SERIAL_SERIAL", " 0"}} << 1520 << hex("00 00 00 00");
        // With DNS on, only the first octet of each server is given, so the other three show the
        // fallbacks; with DNS off, the given octets must disappear as well.
        const Fields dnsOctets = {{"Eth_Conn_Primary_DNS1", "1"}, {"Eth_Conn_Secondary_DNS1", "2"}};
        QTest::newRow("DNS off: primary zero")
            << (dnsOctets + Fields{{"Eth_Conn_Enable_DNS", "0"}}) << 1420 << hex("00 00 00 00");
        QTest::newRow("DNS off: secondary zero")
            << (dnsOctets + Fields{{"Eth_Conn_Enable_DNS", "0"}}) << 1340 << hex("00 00 00 00");
        QTest::newRow("DNS on: primary")
            << (dnsOctets + Fields{{"Eth_Conn_Enable_DNS", "1"}}) << 1420 << hex("01 08 08 08");
        QTest::newRow("DNS on: secondary fallbacks")
            << (dnsOctets + Fields{{"Eth_Conn_Enable_DNS", "1"}}) << 1340 << hex("02 08 04 04");
        QTest::newRow("older DNS names not read")
            << Fields{{"IEC61850_Server_EN_DNS", "1"}, {"IEC61850_Server_DNS1", "5"}} << 1420
            << hex("00 00 00 00");
        // The URL text itself is not expected at 60; a non-empty one puts the address 0x80000
        // there and an empty one leaves 0.
        QTest::newRow("NTP server sets its address")
            << Fields{{"NTP_Server_URL", "pool.ntp.org"}} << 60 << hex("00 00 08 00");
        QTest::newRow("empty NTP server") << Fields{{"NTP_Server_URL", ""}} << 60 << hex("00 00 00 00");
        QTest::newRow("poll time") << Fields{{"NTP_Poll_Time", "10000000"}} << 64 << hex("80 96 98 00");
        QTest::newRow("poll time empty") << Fields{{"NTP_Poll_Time", ""}} << 64 << hex("E8 03 00 00");
        QTest::newRow("DHCP on") << Fields{{"Eth_Conn_DHCP_Cable", "1"}} << 1256 << hex("01 00");
        QTest::newRow("DHCP not exactly 1")
            << Fields{{"Eth_Conn_DHCP_Cable", "true"}} << 1256 << hex("00 00");
    }

    void fields()
    {
        QFETCH(Fields, file);
        QFETCH(int, offset);
        QFETCH(QByteArray, expected);
        const QByteArray block = bank1Of(file);
        QCOMPARE(block.size(), 2048);
        // Comparing as hex makes a failure readable. Only as many bytes as the row lists are
        // looked at, so "2C" checks a single octet.
        QCOMPARE(block.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
        // Checked for each row against the finished block, so a field written after the sum was
        // taken would show up here.
        QCOMPARE(block.mid(2044), le32(byteSum(block)));
    }

    void serverHeaderFieldsReachBank2()
    {
        const QByteArray bank2 = compileSources({parGenXml({{"IEC61850_Server_Port", "70000"},
                                                            {"TLS_Server_Enable", "01"},
                                                            {"TLS_Server_Enable_Known_Cert", "7"}}),
                                                 {},
                                                 {}})
                                     .bank2;
        // 70000 - 65536 = 4464, or 0x1170, so the port appears as 70 11: it wraps to 16 bits and
        // is not rejected.
        QCOMPARE(bank2.mid(1024, 6).toHex(' '), hex("70 11 | 01 00 00 00").toHex(' ')); // 70000 & 0xFFFF
    }

    void sealSumsTheFirst2044Bytes()
    {
        Bank1Block block;
        Reset_Bank1(block);
        // Filling the checksum bytes with FF as well shows that they are left out: counting them
        // would give 2048 * 255 = 522240 and not 521220.
        block.bytes.fill(char(0xFF));
        QCOMPARE(Seal_Bank1(block), 2044u * 255u);
        QCOMPARE(block.bytes.mid(2044), le32(2044u * 255u));
    }
};

QTEST_GUILESS_MAIN(TestBank1)
#include "tst_bank1.moc"
