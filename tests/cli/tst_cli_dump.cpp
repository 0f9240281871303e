/*
 * Checks how compiled bank images are turned into readable text, both through the command line and
 * by calling dumpImage directly. Images are compiled from small XML sources, and some are then
 * patched at fixed offsets to imitate damage or set a rare value. The bank 2 offsets follow one
 * layout: the header at 1024, the tables from 1078 and the texts behind them, with byte 0 standing
 * at device address 0x80000. Files that are no image and images that are damaged both give exit
 * code 1, but only the damaged ones are still dumped.
 */
#include "CliFixture.h"

#include "compiler/ImageDump.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QtTest>

class TestCliDump : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row. Columns added in the one must match the QFETCH names and types in the other.
    void bank1Values_data();
    void bank1Values();
    void bank2Values();
    void shownAsStored_data();
    void shownAsStored();
    void bank2OfBank1Size_data();
    void bank2OfBank1Size();
    void refused_data();
    void refused();
    void damageReported_data();
    void damageReported();
    void hostileTablesStayCheap();
};

namespace {

const QString kName = QStringLiteral("Line7");

// Compiles sources through the command line and returns the dump of one bank.
CliResult compileAndDump(const TempWorkspace &tmp, const Sources &sources, const char *bank)
{
    writeConfiguration(tmp, kName, sources);
    const CliResult compiled = runIn(tmp, {"compile", kName});
    // QVERIFY expands to a plain return and cannot stand in a function that returns a value, so a
    // failed compile is a warning here. The caller sees the result of the dump that follows.
    if (compiled.exitCode != 0)
        qWarning("compile failed: %s", compiled.err.constData());
    return runConfigurator({"dump", tmp.filePath("PROJECTS/" + kName + "/bin/" + bank)});
}

// Looks for each text anywhere in the output, so an entry may be part of a line and the order is
// not checked. QVERIFY2 returns from this helper only: after a miss the test is marked as failed,
// but the caller carries on.
void verifyLines(const QByteArray &out, const QStringList &expected)
{
    for (const QString &line : expected)
        QVERIFY2(out.contains(line.toUtf8()), qPrintable(line + "\n--- in ---\n" + out));
}

// Takes the same path as a user's file: the bytes are written to disk and the command reads them.
// The temporary workspace lives until the function returns, when the output has already been
// collected.
CliResult dumpBytes(const QByteArray &bytes)
{
    TempWorkspace tmp;
    tmp.write("image.bin", bytes);
    return runConfigurator({"dump", tmp.filePath("image.bin")});
}

// Compiles in this process, without the command line, and returns a copy that a test may patch.
// Empty sources are allowed: compiledBank({}, false) gives the bank 1 image with checksum 3470.
QByteArray compiledBank(const Sources &sources, bool bank2)
{
    const CompiledImages images = compileSources(sources);
    return bank2 ? images.bank2 : images.bank1;
}

} // namespace

void TestCliDump::bank1Values_data()
{
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("no parameters file") << QByteArray()
                                        << QStringList{"0x028  device IP address: 192.168.2.205",
                                                       "0x030  default gateway: 255.255.255.255",
                                                       "0x190  serial baud rate (bit/s): 0",
                                                       "0x5E8  bank 2 header address: 0x80400",
                                                       "0x66C  compiler version: \"\"",
                                                       "checksum: stored 3470 (0x00000D8E), recomputed 3470 "
                                                       "(0x00000D8E), match",
                                                       "reserved bytes: all at their reset values"};
    QTest::newRow("every field")
        << parGenXml({{"IEC61850_Server_IP1", "10"},
                      {"IEC61850_Server_IP2", "1"},
                      {"IEC61850_Server_IP3", "2"},
                      {"IEC61850_Server_IP4", "3"},
                      {"IEC61850_Server_SM1", "255"},
                      {"IEC61850_Server_SM2", "255"},
                      {"IEC61850_Server_SM3", "0"},
                      {"IEC61850_Server_SM4", "0"},
                      {"IEC61850_Server_GAT1", "10"},
                      {"IEC61850_Server_GAT2", "1"},
                      {"IEC61850_Server_GAT3", "0"},
                      {"IEC61850_Server_GAT4", "254"},
                      {"IEC61850_Server_EN_GAT", "1"},
                      {"IEC61850_Server_Name_Of_Server", "Station7"},
                      {"Eth_Conn_Device_Name", "gw-host"},
                      {"Eth_Conn_DHCP_Cable", "1"},
                      {"Eth_Conn_Enable_DNS", "1"},
                      {"Eth_Conn_Primary_DNS1", "1"},
                      {"Eth_Conn_Primary_DNS2", "1"},
                      {"Eth_Conn_Primary_DNS3", "1"},
                      {"Eth_Conn_Primary_DNS4", "1"},
                      {"Eth_Conn_Secondary_DNS1", "9"},
                      {"Eth_Conn_Secondary_DNS2", "9"},
                      {"Eth_Conn_Secondary_DNS3", "9"},
                      {"Eth_Conn_Secondary_DNS4", "9"},
                      {"NTP_Server_URL", "pool.example"},
                      {"NTP_Poll_Time", "64"},
                      {"SERIAL_SERIAL", "0"},
                      {"SERIAL_BAUDRATE", "4"},
                      {"SERIAL_PARITY", "2"},
                      {"SERIAL_STOPBITS", "1"}})
        << QStringList{"0x028  device IP address: 10.1.2.3",
                       "0x02C  subnet mask: 255.255.0.0",
                       "0x030  default gateway: 10.1.0.254",
                       "0x03C  NTP server text address: 0x80000",
                       "0x040  NTP poll time: 64",
                       "0x190  serial baud rate (bit/s): 19200",
                       "0x1A8  serial parity: 2 (even)",
                       "0x1AE  serial stop bits: 2 (two stop bits)",
                       "0x1B4  serial data bits: 8",
                       "0x4E8  network flags: 0x0001 (address by DHCP on the cable port: yes)",
                       "0x514  device host name: \"gw-host\"",
                       "0x53C  secondary DNS server: 9.9.9.9",
                       "0x574  IEC 61850 name of server: \"Station7\"",
                       "0x58C  primary DNS server: 1.1.1.1",
                       "0x5F0  serial line: 1 (RS232)",
                       "0x66C  compiler version: \"1.003\"",
                       ", match"};
    QTest::newRow("empty root") << parGenXml({})
                                << QStringList{"device IP address: 192.168.0.10",
                                               "serial baud rate (bit/s): 115200", "serial line: 0 (RS485)",
                                               "name of server: \"Gateway\"",
                                               "checksum: stored 4667 (0x0000123B), recomputed 4667"};
}

void TestCliDump::bank1Values()
{
    QFETCH(QByteArray, parGen);
    QFETCH(QStringList, expected);
    TempWorkspace tmp;
    const CliResult r = compileAndDump(tmp, {parGen, {}, {}}, "bank1.bin");
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("bank 1 parameter block, 2048 bytes\n"));
    verifyLines(r.out, expected);
}

void TestCliDump::bank2Values()
{
    // With CRLF line ends the first line is shown as expected only if the carriage return is
    // dropped together with the line feed.
    const QString cert1 = "-----BEGIN CERTIFICATE-----\r\nMIIBfirst\r\n-----END CERTIFICATE-----";
    // The disabled row "Skipped" must not be counted, so three rows give 2 variables. The factor
    // "0,5" is written with a decimal comma and comes out as 0.5, and the digital variable's
    // length 3 comes out as 1.
    const Sources sources{parGenXml({{"IEC61850_Server_Port", "1102"},
                                     {"IEC61850_Server_Password", "hunter2"},
                                     {"TLS_Server_Enable", "1"},
                                     {"TLS_Server_Key", "SECRET-KEY-TEXT"},
                                     {"TLS_Server_Key_Password", "keypass"},
                                     {"TLS_Server_Enable_Known_Cert", "1"},
                                     {"NTP_Server_URL", "ntp.\"x\""}}),
                          listXml("IEC61850_Variables", {{{"Enable", "Y"},
                                                          {"Name", "Temp"},
                                                          {"Type", "Float"},
                                                          {"Length", "4"},
                                                          {"Position", "10"},
                                                          {"MultiplicationFactor", "0,5"},
                                                          {"Conversion", "Int to Float"}},
                                                         {{"Enable", "N"}, {"Name", "Skipped"}},
                                                         {{"Enable", "Y"},
                                                          {"Name", "Alarm\r[2J"},
                                                          {"Type", "Digital (Bit)"},
                                                          {"Length", "3"},
                                                          {"Position", "2"},
                                                          {"StartBit", "5"},
                                                          {"ReadOnly", "Y"},
                                                          {"Swap", "Y"},
                                                          {"SwapWord", "Y"}}}),
                          listXml("TLS_Known_Cert", {{{"Enable", "Y"}, {"Certificate", cert1}},
                                                     {{"Enable", "Y"}, {"Certificate", "second"}}})};
    TempWorkspace tmp;
    const CliResult r = compileAndDump(tmp, sources, "bank2.bin");
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.err.isEmpty());
    // Addresses that depend on the length of other texts are matched by their prefix 0x80 alone.
    // The tables have known places: the certificate table starts at 0x80436 and takes 8 bytes for
    // each of two certificates, which puts the variable table at 0x80446. Options 0x0003 are the
    // two swap flags together.
    verifyLines(r.out, {"0x000  NTP server text: \"ntp.\\\"x\\\"\"", "0x400  IEC 61850 port: 1102",
                        "0x402  TLS enable: 1", "0x406  server key: 0x80", ", length 15",
                        "0x40E  server key password: 0x80", "(7 bytes)", "0x422  known certificates: 2",
                        "0x426  known certificate table: 0x80436", "0x42E  variables: 2",
                        "0x432  variable table: 0x80446", "known certificate 1: address 0x80",
                        "first line \"-----BEGIN CERTIFICATE-----\"", "known certificate 2: address 0x80",
                        "length 6, first line \"second\"",
                        "type 6 (float), position 10, start bit 0, length 4, read-only 0 (no), "
                        "factor 0.5, operation 1 (int to float), options 0x0000",
                        "name \"Temp\"",
                        "type 2 (digital), position 2, start bit 5, length 1, read-only 1 (yes), "
                        "factor 1, operation 0 (none), options 0x0003 (swap bytes: yes, swap "
                        "words: yes)",
                        // Control characters from the file never reach the terminal raw.
                        "name \"Alarm\\r[2J\"", "addresses: all inside the image"});
    // The key and its password are described by address and length, 15 and 7 bytes. Neither their
    // text nor the server password may reach the output.
    for (const char *secret : {"hunter2", "SECRET-KEY-TEXT", "keypass"})
        QVERIFY2(!r.out.contains(secret), secret);
    // A carriage return went in twice, in the certificate and in a variable name, so a raw one
    // here would mean that a text was printed unescaped.
    QVERIFY(!r.out.contains('\r'));
}

// What the image holds, told apart: every float that differs, the sign of zero, a
// certificate's leading U+FEFF (a character, not a byte-order mark).
void TestCliDump::shownAsStored_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // One variable and no known certificates put the variable table right behind the header, at
    // 1078. The offset in factor relies on that.
    const QByteArray oneVariable =
        compiledBank({{}, listXml("v", {{{"Enable", "Y"}, {"Name", "Temp"}}}), {}}, true);
    // Overwrites the factor of the first variable, four bytes at offset 24 of its record. Working
    // on the bits reaches exact floats without going through decimal text in the XML.
    const auto factor = [&](quint32 bits) {
        QByteArray b = oneVariable;
        patch(b, 1078 + 24, le32(bits));
        return b;
    };
    QTest::newRow("-0") << factor(0x80000000) << "factor -0,";
    QTest::newRow("0.1") << factor(0x3DCCCCCD) << "factor 0.1,";
    // This is the direct neighbour of the float above. Printing it as 0.1 too would hide that the
    // two images differ.
    QTest::newRow("the float after 0.1") << factor(0x3DCCCCCE) << "factor 0.10000001,";
    QTest::newRow("largest float") << factor(0x7F7FFFFF) << "factor 3.4028235e+38,";
    // From 2^24 = 16777216 on, floats are two apart, so the next one is 16777218 and needs eight
    // digits.
    QTest::newRow("2^24 + 2") << factor(0x4B800001) << "factor 1.6777218e+07,";
    const Sources bom{
        parGenXml({{"TLS_Server_Enable", "1"}, {"TLS_Server_Enable_Known_Cert", "1"}}),
        {},
        listXml("TLS_Known_Cert",
                {{{"Enable", "Y"}, {"Certificate", QChar(0xFEFF) + QString("-----BEGIN X\n")}}})};
    // The length counts UTF-8 bytes: 3 for U+FEFF, 12 for the rest of the first line and 1 for the
    // line feed make 16.
    QTest::newRow("certificate with a leading U+FEFF")
        << compiledBank(bom, true) << "length 16, first line \"\\ufeff-----BEGIN X\"";
}

void TestCliDump::shownAsStored()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    // Calling the library directly compares the text before an output encoding can touch it.
    const ImageDumpResult r = dumpImage(bytes);
    QVERIFY(r.problems.isEmpty());
    const QString all = r.lines.join(u'\n');
    QVERIFY2(all.contains(shown), qPrintable(all));
}

void TestCliDump::bank2OfBank1Size_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A key of 968 bytes makes bank 2 exactly as long as bank 1.
    QByteArray b = compiledBank({parGenXml({{"TLS_Server_Key", QString(968, u'k')}}), {}, {}}, true);
    // The key starts at 1079, so 968 bytes and one more behind them end at 1079 + 968 + 1 = 2048.
    // If the layout changes, this check fails instead of leaving two rows that no longer test the
    // equal size.
    QCOMPARE(b.size(), 2048);
    QTest::newRow("key text at 0x5E8") << b;
    // 1512 is 0x5E8, where bank 1 holds the address of the bank 2 header. In this image the offset
    // falls inside the key text, so it can take bank 1's value without damaging bank 2.
    patch(b, 1512, le32(0x80400));
    QTest::newRow("bank 1's header address at 0x5E8") << b;
}

void TestCliDump::bank2OfBank1Size()
{
    QFETCH(QByteArray, bytes);
    const ImageDumpResult r = dumpImage(bytes);
    // Neither the size of 2048 bytes nor the value at 0x5E8 is enough to make an image bank 1.
    QCOMPARE(r.kind, ImageKind::Bank2);
    QCOMPARE(r.lines.value(0), QString("bank 2 image, 2048 bytes (device 0x80000-0x807FF)"));
    QVERIFY(r.problems.isEmpty());
}

void TestCliDump::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("reason");

    const QByteArray bank1 = compiledBank({}, false);
    const QByteArray bank2 =
        compiledBank({parGenXml({}),
                      listXml("v", {{{"Enable", "Y"}, {"Name", "A"}}, {{"Enable", "Y"}, {"Name", "B"}}}),
                      {}},
                     true);
    QByteArray random(2048, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator gen(7);
    for (char &c : random)
        c = char(gen.bounded(256));

    QTest::newRow("empty") << QByteArray("") << QByteArray("the file has 0 bytes");
    QTest::newRow("bank 1 truncated") << bank1.left(2047) << QByteArray("the file has 2047 bytes");
    // Two variables need 1078 + 2 * 32 = 1142 bytes. Of the second record only 8 bytes are left
    // here.
    QTest::newRow("bank 2 cut in its tables")
        << bank2.left(1078 + 40) << QByteArray("variables do not fit in 1118 bytes");
    // 1050 bytes end inside the header, below the smallest size of 1079 that the message names.
    QTest::newRow("bank 2 header only") << bank2.left(1050) << QByteArray("1079 to 524288 bytes");
    QTest::newRow("random 2048") << random << QByteArray("neither a bank 1 image");
    QTest::newRow("random 5000") << random.repeated(3).left(5000) << QByteArray("neither");
    // One byte more than 512 KiB, which is 524288.
    QTest::newRow("too large") << QByteArray(524289, '\0') << QByteArray("larger than the largest image");
}

void TestCliDump::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, reason);
    const CliResult r = dumpBytes(bytes);
    QCOMPARE(r.exitCode, 1);
    // A refused file prints nothing at all, not even the part that could be read.
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(reason), r.err.constData());
}

void TestCliDump::damageReported_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("problem");

    QByteArray bank1 = compiledBank({}, false);
    // Raising one byte by 1 raises the recomputed sum by 1, from 3470 to 3471, while the stored
    // one stays. The byte must be below 255, or it would wrap to 0 and lower the sum.
    bank1[100] = char(bank1[100] + 1);
    QTest::newRow("bank 1 byte changed") << bank1 << QByteArray("recomputed 3471 (0x00000D8F), MISMATCH")
                                         << QByteArray("checksum mismatch: stored 3470, recomputed 3471");

    QByteArray bank2 = compiledBank({{}, listXml("v", {{{"Enable", "Y"}, {"Name", "Temp"}}}), {}}, true);
    // The image has 1116 bytes, so its last address is 0x80000 + 1115 = 0x8045B and 0x90000 lies
    // far behind it.
    patch(bank2, 1078, le32(0x90000)); // the one name's address
    QTest::newRow("name outside")
        << bank2 << QByteArray("name (outside the image)")
        << QByteArray("variable 1 name at 0x90000 lies outside the image (0x80000-0x8045B)");

    QByteArray unterminated =
        compiledBank({{}, listXml("v", {{{"Enable", "Y"}, {"Name", "Temp"}}}), {}}, true);
    // The name ends the image: "Temp" fills 1111 to 1114 and its zero byte is at 1115, the one cut
    // off here. The address stays inside the image, so this is another problem than the one in the
    // row above.
    unterminated.chop(1);
    QTest::newRow("name without its zero byte")
        << unterminated << QByteArray("addresses: 1 problem(s)")
        << QByteArray("variable 1 name at 0x80457 runs past the end of the image");

    QByteArray key = compiledBank({parGenXml({{"TLS_Server_Key", "k"}}), {}, {}}, true);
    // The key starts at 1079 (0x80437), so a length of 5000 would end at 6079 in an image of 1081
    // bytes. The dump still prints the stored length.
    patch(key, 1024 + 10, le32(5000)); // the key's length
    QTest::newRow("key length too long")
        << key << QByteArray("server key: 0x80437, length 5000")
        << QByteArray("server key at 0x80437 with 5000 bytes lies outside the image");
}

void TestCliDump::damageReported()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, problem);
    const CliResult r = dumpBytes(bytes);
    // Damage does not stop the dump: the fields go to the output and the problem to the error
    // stream, while the exit code is 1 as for a refused file.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.contains(shown), r.out.constData());
    QVERIFY2(r.err.contains(problem), r.err.constData());
}

// The most variables a 512 KiB image can hold, every name pointing at one long
// unterminated run: output and time stay bounded.
void TestCliDump::hostileTablesStayCheap()
{
    const qint64 size = 524288;
    // (524288 - 1079) / 32 = 16350 records, rounded down. The 1079 bytes are those before the
    // table and one zero byte behind it.
    const quint32 v = quint32((size - 1079) / 32);
    QByteArray b(size, 'A');
    // The header is cleared first and the addresses and the count are set afterwards; the other
    // order would wipe them. The certificate count stays 0, so both tables can start at 0x80436.
    patch(b, 1024, QByteArray(54, '\0'));
    patch(b, 1024 + 38, le32(0x80436));
    patch(b, 1024 + 46, le32(v));
    patch(b, 1024 + 50, le32(0x80436));
    // Every record gets the same name address, the first byte after the zero that follows the
    // table. No other zero comes before the end, so each name is a problem of its own.
    for (quint32 i = 0; i < v; ++i)
        patch(b, 1078 + 32 * int(i), le32(0x80000 + 1079 + 32 * v));
    b[1078 + 32 * v] = '\0';
    QElapsedTimer t;
    t.start();
    const ImageDumpResult r = dumpImage(b);
    // ok tells that the bytes were recognised as an image. It stays true however many problems are
    // listed.
    QVERIFY(r.ok);
    QCOMPARE(r.kind, ImageKind::Bank2);
    QCOMPARE(r.problems.size(), qsizetype(v) + 3); // and key and both certificates at 0
    QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
    qint64 chars = 0;
    for (const QString &line : r.lines)
        chars += line.size();
    // The bound grows with the table: 400 characters for each of 16350 variables, about 6.5
    // million together.
    QVERIFY2(chars < 400 * qint64(v), qPrintable(QString::number(chars)));
}

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included at its
// end or the program does not link.
QTEST_GUILESS_MAIN(TestCliDump)
#include "tst_cli_dump.moc"
