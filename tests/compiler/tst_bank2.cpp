/*
 * Compiles small XML sources and compares the bank 2 image, whole or at chosen offsets, with bytes
 * put together here by hand. The expected layout is 1024 bytes of lead-in text, two fixed bytes
 * and 13 numbers of 32 bits, then 8 bytes for each known certificate, 32 for each variable, one
 * zero byte and the texts. Numbers are little-endian, and an address is 0x80000 plus the offset in
 * the image. The header thus ends at 1078, or 0x80436 as an address. The last test calls the two
 * text writers directly.
 */
#include "CompilerFixture.h"

#include "compiler/Bank2.h"
#include "core/Decimal.h"

#include <QLocale>
#include <QTest>
#include <QtEndian>

#include <bit>
#include <initializer_list>

namespace {

QByteArray fields32(std::initializer_list<quint32> values)
{
    QByteArray b;
    for (quint32 v : values)
        b += le32(v);
    return b;
}

QByteArray le16(quint16 v)
{
    // Starts from an array of one byte so that + appends the second; two plain chars would be
    // added as integers.
    return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
}

// A variable record without its name address.
QByteArray record(quint32 type, quint32 position, quint32 startBit, quint32 length, quint32 readOnly,
                  float factor, quint16 operation, quint16 options)
{
    // Six numbers of 4 bytes and two of 2 make 28 bytes; the name address in front makes 32.
    // bit_cast keeps the bits of the float, so 1.0f becomes 00 00 80 3F.
    return fields32({type, position, startBit, length, readOnly, std::bit_cast<quint32>(factor)})
           + le16(operation) + le16(options);
}

QByteArray variables(const QList<Fields> &rows)
{
    return listXml("IEC61850_Variables", rows);
}

QByteArray knownCerts(const QList<Fields> &rows)
{
    return listXml("TLS_Server_Known_Cert", rows);
}

// The lead-in holds NTP_Server_URL and is all zero when the sources do not set one.
const QByteArray kNoLeadIn(1024, '\0');

// TLS material, a password with a character above U+00FF, known certificates
// (one empty, one disabled, one without Enable) and variables (one unnamed).
Sources tlsSources(const QString &tlsEnable, const QString &knownEnable)
{
    return {parGenXml({{"TLS_Server_Enable", tlsEnable},
                       {"TLS_Server_Enable_Known_Cert", knownEnable},
                       {"TLS_Server_Key", "K1"},
                       {"TLS_Server_Key_Password", u"p\u00E4"_qs},
                       {"TLS_Server_Server_Certificate", "SC"},
                       {"IEC61850_Server_Password", u"pw\u20AC"_qs}}),
            variables({{{"Enable", "Y"}, {"Name", "V1"}, {"Type", "Int"}, {"Length", "2"}, {"Position", "5"}},
                       {{"Enable", "Y"}, {"Name", ""}},
                       {{"Enable", "Y"},
                        {"Name", u"\u00C4"_qs},
                        {"Type", "Digital (Bit)"},
                        {"Length", "3"},
                        {"Position", "1437"},
                        {"StartBit", "7"}}}),
            knownCerts({{{"Enable", "Y"}, {"Certificate", "C1"}},
                        {{"Enable", "N"}, {"Certificate", "X"}},
                        {{"Certificate", "Z"}},
                        {{"Enable", "Y"}, {"Certificate", ""}},
                        {{"Enable", "Y"}, {"Certificate", u"C\u20AC"_qs}}})};
}

QByteArray tlsStrings()
{
    // The texts in image order, each with an ending zero. The key password is UTF-8, so U+00E4
    // takes the bytes C3 A4; the server password keeps only the low byte of each character, so
    // U+20AC becomes AC.
    return utf8Text("K1") + hex("70 C3 A4 00") + utf8Text("SC") + hex("70 77 AC 00");
}

QByteArray tlsVariables(quint32 firstName, quint32 unnamed)
{
    // The unnamed variable writes no text, so its address equals that of the next name. That is
    // why the same address appears twice.
    return le32(firstName) + record(4, 5, 0, 2, 0, 1.0f, 0, 0) + le32(unnamed)
           + record(4, 0, 0, 0, 0, 1.0f, 0, 0) + le32(unnamed) + record(2, 1437, 7, 1, 0, 1.0f, 0, 0);
}

// Without the known list: table absent, strings right after the variables.
QByteArray tlsImageWithoutKnownList(quint32 tlsEnable)
{
    // Three variables take 96 bytes from 0x80436, so the zero byte is at 0x80496 and the texts
    // begin at 0x80497. The root certificate, which tlsSources does not set, points at the zero
    // byte with length 0. The known list has count 0 and the same address as the variables.
    return kNoLeadIn + hex("66 00")
           + fields32(
               {tlsEnable, 0x80497, 2, 0x8049A, 0x8049E, 2, 0x80496, 0, 0, 0x80436, 0x804A1, 3, 0x80436})
           + tlsVariables(0x804A5, 0x804A8) + hex("00") + tlsStrings() + utf8Text("V1") + hex("C4 00");
}

} // namespace

// Images are mostly compared as spaced hex text, so that a failure prints readable bytes. A slot
// ending in _data fills the rows for the slot of the same name.
class TestBank2 : public QObject
{
    Q_OBJECT

private slots:
    // With no sources the header and the zero byte remain: 1024 + 2 + 13 * 4 + 1 = 1079. The
    // addresses are all 0x80436, the place of that zero byte, so an absent text still has a valid
    // address.
    void withoutFiles()
    {
        const QByteArray expected =
            kNoLeadIn
            + hex(
                "66 00 | 00 00 00 00 | 36 04 08 00 | 00 00 00 00 | 00 00 00 00 | 36 04 08 00 | 00 00 00 00 |"
                "36 04 08 00 | 00 00 00 00 | 00 00 00 00 | 36 04 08 00 | 00 00 00 00 | 00 00 00 00 |"
                "36 04 08 00 | 00");
        // Checks the bytes made by hand, so that a slip in them is not taken for an error of the
        // compiler.
        QCOMPARE(expected.size(), 1079);
        QCOMPARE(compileSources({}).bank2.toHex(' '), expected.toHex(' '));
    }

    void oneVariable()
    {
        // The record fills 0x80436 to 0x80455, the absent texts point at the zero byte at 0x80456,
        // and the name starts at 0x80457.
        const Sources s{{},
                        variables({{{"Enable", "Y"},
                                    {"Name", "Temp"},
                                    {"Type", "Float"},
                                    {"Length", "4"},
                                    {"Position", "10"}}}),
                        {}};
        const QByteArray expected =
            kNoLeadIn + hex("66 00")
            + fields32({0, 0x80456, 0, 0, 0x80456, 0, 0x80456, 0, 0, 0x80436, 0, 1, 0x80436})
            + hex("57 04 08 00 | 06 00 00 00 | 0A 00 00 00 | 00 00 00 00 | 04 00 00 00 | 00 00 00 00 |"
                  "00 00 80 3F | 00 00 | 00 00")
            + hex("00") + "Temp" + hex("00");
        QCOMPARE(expected.size(), 1116);
        QCOMPARE(compileSources(s).bank2.toHex(' '), expected.toHex(' '));
    }

    // Three certificates put 24 bytes before the variables, which moves their table to 0x8044E and
    // the zero byte to 0x804AE. The rows with Enable N and without Enable are left out, but the
    // enabled empty one counts: its entry has length 0 and the address 0x804C0 of the next text.
    void tlsWithKnownList()
    {
        const QByteArray expected =
            kNoLeadIn + hex("66 00")
            + fields32({1, 0x804AF, 2, 0x804B2, 0x804B6, 2, 0x804AE, 0, 3, 0x80436, 0x804B9, 3, 0x8044E})
            + fields32({0x804BD, 2, 0x804C0, 0, 0x804C0, 4}) + tlsVariables(0x804C5, 0x804C8) + hex("00")
            + tlsStrings() + utf8Text("C1") + utf8Text(u"C\u20AC"_qs) + utf8Text("V1") + hex("C4 00");
        QCOMPARE(expected.size(), 1226);
        QCOMPARE(compileSources(tlsSources("1", "1")).bank2.toHex(' '), expected.toHex(' '));
    }

    // With either switch at 0, or TLS at 2, the list is left out. The TLS value itself goes into
    // the header as given, so 2 stays 2.
    void knownListLeftOut_data()
    {
        QTest::addColumn<QString>("tlsEnable");
        QTest::addColumn<QString>("knownEnable");
        QTest::addColumn<quint32>("headerTlsEnable");
        QTest::newRow("TLS on, known list off") << "1"
                                                << "0" << 1u;
        QTest::newRow("TLS off, known list on") << "0"
                                                << "1" << 0u;
        QTest::newRow("TLS 2 is not on") << "2"
                                         << "1" << 2u;
    }

    void knownListLeftOut()
    {
        QFETCH(QString, tlsEnable);
        QFETCH(QString, knownEnable);
        QFETCH(quint32, headerTlsEnable);
        QCOMPARE(compileSources(tlsSources(tlsEnable, knownEnable)).bank2.toHex(' '),
                 tlsImageWithoutKnownList(headerTlsEnable).toHex(' '));
    }

    // Each row names only the fields it tests. The rest must get their defaults: type 4, factor
    // 1.0 and zero elsewhere.
    void variableFields_data()
    {
        QTest::addColumn<Fields>("row");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("nothing but Enable") << Fields{} << record(4, 0, 0, 0, 0, 1.0f, 0, 0);
        // For type 2 the length becomes 1 whatever the row says, here instead of 3.
        QTest::newRow("digital forces length 1")
            << Fields{{"Type", "Digital (Bit)"}, {"Length", "3"}} << record(2, 0, 0, 1, 0, 1.0f, 0, 0);
        QTest::newRow("type folded") << Fields{{"Type", " float "}, {"Length", "4"}}
                                     << record(6, 0, 0, 4, 0, 1.0f, 0, 0);
        QTest::newRow("unknown type is int") << Fields{{"Type", "Word"}} << record(4, 0, 0, 0, 0, 1.0f, 0, 0);
        // Only characters of code 32 and below are trimmed: a no-break space is part of the text.
        QTest::newRow("type with no-break space is int")
            << Fields{{"Type", "Float\u00A0"}, {"Length", "4"}} << record(4, 0, 0, 4, 0, 1.0f, 0, 0);
        QTest::newRow("type with tab and CR")
            << Fields{{"Type", "\tfloat\r"}, {"Length", "4"}} << record(6, 0, 0, 4, 0, 1.0f, 0, 0);
        QTest::newRow("conversion with ideographic space")
            << Fields{{"Conversion", "Int to Float\u3000"}} << record(4, 0, 0, 0, 0, 1.0f, 0, 0);
        QTest::newRow("factor with next-line")
            << Fields{{"MultiplicationFactor", "\u00850,5"}} << record(4, 0, 0, 0, 0, 1.0f, 0, 0);
        QTest::newRow("read only folded") << Fields{{"ReadOnly", " y "}} << record(4, 0, 0, 0, 1, 1.0f, 0, 0);
        QTest::newRow("read only N") << Fields{{"ReadOnly", "N"}} << record(4, 0, 0, 0, 0, 1.0f, 0, 0);
        QTest::newRow("int to float")
            << Fields{{"Conversion", "int to float"}} << record(4, 0, 0, 0, 0, 1.0f, 1, 0);
        QTest::newRow("float to int")
            << Fields{{"Conversion", " Float to Int "}} << record(4, 0, 0, 0, 0, 1.0f, 2, 0);
        QTest::newRow("conversion none")
            << Fields{{"Conversion", "None"}} << record(4, 0, 0, 0, 0, 1.0f, 0, 0);
        QTest::newRow("factor comma")
            << Fields{{"MultiplicationFactor", "0,5"}} << record(4, 0, 0, 0, 0, 0.5f, 0, 0);
        QTest::newRow("factor point")
            << Fields{{"MultiplicationFactor", "0.5"}} << record(4, 0, 0, 0, 0, 0.5f, 0, 0);
        QTest::newRow("factor word") << Fields{{"MultiplicationFactor", "abc"}}
                                     << record(4, 0, 0, 0, 0, 1.0f, 0, 0);
        QTest::newRow("factor none") << Fields{{"MultiplicationFactor", "none"}}
                                     << record(4, 0, 0, 0, 0, 1.0f, 0, 0);
        QTest::newRow("factor exponent")
            << Fields{{"MultiplicationFactor", " 2e2 "}} << record(4, 0, 0, 0, 0, 200.0f, 0, 0);
        // Below the range of a double: a number all the same, rounded to 0.
        QTest::newRow("factor underflow")
            << Fields{{"MultiplicationFactor", "1E-330"}} << record(4, 0, 0, 0, 0, 0.0f, 0, 0);
        // The sign survives: -0.0f has the bytes 00 00 00 80 and so differs from 0.0f in the hex
        // comparison.
        QTest::newRow("factor negative underflow")
            << Fields{{"MultiplicationFactor", "-0,5e-99999999999"}} << record(4, 0, 0, 0, 0, -0.0f, 0, 0);
        // Too large a number counts as none and gives the default 1.0, whereas too small a number
        // gives 0.
        QTest::newRow("factor overflow")
            << Fields{{"MultiplicationFactor", "1E400"}} << record(4, 0, 0, 0, 0, 1.0f, 0, 0);
        QTest::newRow("factor negative")
            << Fields{{"MultiplicationFactor", "-3"}} << record(4, 0, 0, 0, 0, -3.0f, 0, 0);
        // Swap sets bit 0 of the options and SwapWord bit 1, so both together give 3.
        QTest::newRow("swap both") << Fields{{"Swap", "Y"}, {"SwapWord", "Y"}}
                                   << record(4, 0, 0, 0, 0, 1.0f, 0, 3);
        // Unlike ReadOnly, Swap has to be a capital Y, so only the 2 of SwapWord remains.
        QTest::newRow("swap word only, swap lower case")
            << Fields{{"Swap", "y"}, {"SwapWord", "Y"}} << record(4, 0, 0, 0, 0, 1.0f, 0, 2);
        QTest::newRow("position and start bit")
            << Fields{{"Position", "1437"}, {"StartBit", "7"}} << record(4, 1437, 7, 0, 0, 1.0f, 0, 0);
        QTest::newRow("negative position")
            << Fields{{"Position", "-1"}} << record(4, 0xFFFFFFFF, 0, 0, 0, 1.0f, 0, 0);
        // Text that is not a whole number gives 0; 4.5 is not cut to 4.
        QTest::newRow("integers not numbers")
            << Fields{{"Position", "x"}, {"StartBit", ""}, {"Length", "4.5"}}
            << record(4, 0, 0, 0, 0, 1.0f, 0, 0);
    }

    void variableFields()
    {
        QFETCH(Fields, row);
        QFETCH(QByteArray, expected);
        const QByteArray bank2 = compileSources({{}, variables({Fields{{"Enable", "Y"}} + row}), {}}).bank2;
        // The first variable record starts at 1078. The 4 bytes skipped are its name address,
        // which leaves the 28 bytes that record() makes.
        QCOMPARE(bank2.mid(1078 + 4, 28).toHex(' '), expected.toHex(' '));
    }

    void factorWithDecimalCommaLocale()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Shows that the program's separator has really become a comma, the condition the rest of
        // the test depends on.
        QCOMPARE(Get_Decimal_Separator(), QChar(u','));
        const QByteArray bank2 =
            compileSources(
                {{},
                 variables({{{"Enable", "Y"}, {"Name", "a"}, {"MultiplicationFactor", "0.25"}},
                            {{"Enable", "Y"}, {"Name", "b"}, {"MultiplicationFactor", "0,25"}},
                            {{"Enable", "Y"}, {"Name", "c"}, {"MultiplicationFactor", "1,000.5"}}}),
                 {}})
                .bank2;
        // Put back before the comparisons, because a failing one returns at once and would leave
        // the German locale to later tests.
        QLocale::setDefault(saved);
        // The factor lies at 24 in a record, after the name address and five numbers of 4 bytes.
        // The next records follow at steps of 32.
        QCOMPARE(bank2.mid(1078 + 24, 4), le32(std::bit_cast<quint32>(0.25f)));
        QCOMPARE(bank2.mid(1078 + 32 + 24, 4), le32(std::bit_cast<quint32>(0.25f)));
        // A text with both separators is not a number, so the factor is the default 1.0 and not
        // 1000.5.
        QCOMPARE(bank2.mid(1078 + 64 + 24, 4), le32(std::bit_cast<quint32>(1.0f)));
    }

    void onlyRowsEnabledExactlyY()
    {
        // Only A and F count: lower case, a blank or U+FEFF before the Y, another letter and a
        // missing Enable each leave the row out. F is added to the finished text as an element
        // named item with its fields as attributes.
        const QByteArray file =
            listXml("IEC61850_Variables", {{{"Enable", "Y"}, {"Name", "A"}},
                                           {{"Enable", "y"}, {"Name", "B"}},
                                           {{"Enable", "N"}, {"Name", "C"}},
                                           {{"Name", "D"}},
                                           {{"Enable", " Y"}, {"Name", "E"}},
                                           {{"Enable", u"\uFEFFY"_qs}, {"Name", "G"}}})
                .replace("</IEC61850_Variables>", "<item Enable=\"Y\" Name=\"F\"/></IEC61850_Variables>");
        const QByteArray bank2 = compileSources({{}, file, {}}).bank2;
        // At offset 46 after the lead-in stands the number of variables, followed by the address
        // of their table.
        QCOMPARE(bank2.mid(1024 + 46, 4), le32(2));
        // The length is given because the literal has a zero byte inside, where a plain C string
        // would end.
        QVERIFY(bank2.endsWith(QByteArray("A\0F\0", 4)));
    }

    void fiftyVariablesWithLongNames()
    {
        QList<Fields> rows;
        for (int i = 0; i < 50; ++i)
            rows.append({{"Enable", "Y"},
                         {"Name", QString("Variable_with_a_long_name_%1").arg(i, 4, 10, QChar('0'))}});
        const QByteArray bank2 = compileSources({{}, variables(rows), {}}).bank2;
        // The texts begin at 1078 + 1600 + 1 = 2679. Each name has 26 + 4 characters and an ending
        // zero, 31 bytes, so the last one starts at 2679 + 49 * 31 = 4198.
        const int strings = 1078 + 50 * 32 + 1;
        QCOMPARE(bank2.size(), strings + 50 * 31);
        QCOMPARE(bank2.mid(1024 + 46, 8), le32(50) + le32(0x80436));
        QCOMPARE(bank2.mid(1078 + 49 * 32, 4), le32(0x80000 + strings + 49 * 31));
        QCOMPARE(bank2.mid(strings + 49 * 31), QByteArray("Variable_with_a_long_name_0049") + '\0');
    }

    void leadIn_data()
    {
        QTest::addColumn<QString>("ntp");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("short") << "pool.ntp.org" << (QByteArray("pool.ntp.org") + QByteArray(1012, '\0'));
        // U+0141 keeps only its low byte 41, the letter A. Of the 1500 characters 1024 fit, so the
        // text is cut and has no ending zero.
        QString longText = u"\u0141"_qs + QString(1499, QChar('n'));
        QTest::newRow("1500 characters") << longText << (QByteArray("A") + QByteArray(1023, 'n'));
        QTest::newRow("empty") << "" << QByteArray(1024, '\0');
    }

    void leadIn()
    {
        QFETCH(QString, ntp);
        QFETCH(QByteArray, expected);
        const CompiledImages images = compileSources({parGenXml({{"NTP_Server_URL", ntp}}), {}, {}});
        QCOMPARE(images.bank2.left(1024), expected);
        // The header follows directly, so a long text must neither push it on nor write into it.
        QCOMPARE(images.bank2.mid(1024, 2), hex("66 00"));
        QCOMPARE(images.bank2.size(), 1079);
    }

    // Long key and certificate texts, which the reader hands over as UTF-8, reach the image
    // as the UTF-8 of the texts as typed.
    void longTexts_data()
    {
        QTest::addColumn<QString>("text");
        const QString line =
            QStringLiteral("MIIBszCCAVmgAwIBAgIUM9Wwwvg6Xgj1IsaiYsX5jnGHGiAwDQYJKoZIhvcNAQEL");
        QTest::newRow("LF lines") << "-----BEGIN CERTIFICATE-----\n" + (line + "\n").repeated(20)
                                         + "-----END CERTIFICATE-----\n";
        QTest::newRow("CR LF lines and tabs") << (line + "\t\r\n").repeated(20);
        // U+FEFF must not be dropped as a byte order mark, and U+1F600, a surrogate pair in the
        // QString, must become one sequence of four bytes.
        QTest::newRow("U+FEFF first, characters above ASCII")
            << u"\uFEFF"_qs + (line + u" \u00E4\u20AC\U0001F600\n"_qs).repeated(20);
    }

    void longTexts()
    {
        QFETCH(QString, text);
        const Sources s{parGenXml({{"TLS_Server_Enable", "1"},
                                   {"TLS_Server_Enable_Known_Cert", "1"},
                                   {"TLS_Server_Key", text},
                                   {"TLS_Server_Root_Certificate", text}}),
                        {},
                        knownCerts({{{"Enable", "Y"}, {"Certificate", text}}})};
        const QByteArray image = compileSources(s).bank2;
        const QByteArray utf8 = text.toUtf8() + '\0';
        // Offsets count from the end of the lead-in. The header ends at 54, so 54 and 58 are the
        // address and length of the first known certificate.
        const auto field = [&](int offset) {
            return qFromLittleEndian<quint32>(image.constData() + 1024 + offset);
        };
        // key, root certificate and the known one: where each lies, and its length
        for (const auto &[address, length] : {std::pair{6, 10}, {26, 30}, {54, 58}}) {
            // The length leaves out the ending zero, but the zero is in the image all the same, as
            // the comparison after this one includes it.
            QCOMPARE(field(length), quint32(utf8.size() - 1));
            QCOMPARE(image.mid(field(address) - 0x80000, utf8.size()).toHex(' '), utf8.toHex(' '));
        }
    }

    void textWriters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("bytes");
        // Not even a zero is written, which is why an empty name or certificate shares its address
        // with the text that follows it.
        QTest::newRow("empty writes nothing") << "" << QByteArray() << QByteArray();
        QTest::newRow("ascii") << "ab" << hex("61 62 00") << hex("61 62 00");
        QTest::newRow("above U+00FF") << u"\u20AC"_qs << hex("E2 82 AC 00") << hex("AC 00");
    }

    void textWriters()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, bytes);
        QByteArray buffer("xy");
        // Both writers take the position to write at and return the one after the last byte: "ab"
        // written at 2 ends at 2 + 3 = 5.
        QCOMPARE(Put_UTF8_Text(text.toUtf8(), buffer, 2), 2 + int(utf8.size()));
        QCOMPARE(buffer.mid(2), utf8);
        buffer = "xy";
        QCOMPARE(Put_Byte_Text(text, buffer, 2), 2 + int(bytes.size()));
        QCOMPARE(buffer.mid(2), bytes);
    }
};

QTEST_GUILESS_MAIN(TestBank2)
#include "tst_bank2.moc"
