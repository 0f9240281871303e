/*
 * Turns the communication parameters of an XML file into a fixed-size block of bytes and a model
 * of the server's settings. The calls go in order: Reset_Bank1 sizes the block and sets its
 * defaults, the reading functions write fields over them at fixed offsets, and Seal_Bank1 adds the
 * checksum last. Several fields are written only when their option is on, so the reading relies on
 * the zeros the reset left. Keys, certificates and passwords go to the model, and the NTP server's
 * name goes back to the caller as text.
 */
#include "compiler/Bank1.h"

#include "compiler/Bank2.h"
#include "compiler/Bytes.h"
#include "base/BuildConstants.h"
#include "base/TextRules.h"
#include "core/ConfigFile.h"
#include "base/Xml.h"

#include <optional>

namespace {

using Text = std::optional<QString>;
using Utf8 = std::optional<QByteArray>;

// A text field keeps a terminating zero, but for the version, which fills its field.
void putText(QByteArray &b, const Bank1::Field &f, const QString &text, bool terminated = true)
{
    putLow8(b, f.offset, text, terminated ? f.width - 1 : f.width);
}

// A struct around the array, so that four octets can be returned by value and given as a braced
// list.
struct Octets
{
    quint8 value[4];
};

// Looks up parameters by name under the root element. With a null root every lookup is a missing
// value, so the callers' defaults apply.
class ParGenReader
{
public:
    explicit ParGenReader(const XmlElement &root) : m_root(root) {}

    Text text(const QString &name) const { return m_root.isNull() ? std::nullopt : m_root.childText(name); }
    Utf8 utf8(const QString &name) const
    {
        return m_root.isNull() ? std::nullopt : m_root.childTextUtf8(name);
    }
    // The older name counts only when the current one is missing.
    Text text(const QString &name, const QString &older) const
    {
        const Text t = text(name);
        return t ? t : text(older);
    }
    static qint32 integer(const Text &t, qint32 fallback)
    {
        // Starts as the fallback, which is the result when the text is missing.
        qint32 value = fallback;
        if (t)
            readInteger(*t, value);
        return value;
    }
    // Only the exact text "1" is a yes; a missing value or "true" is a no.
    static bool isOne(const Text &t) { return t == QStringLiteral("1"); }

    Octets octets(const char *prefix, const char *olderPrefix, Octets fallback) const
    {
        Octets o = fallback;
        for (int i = 0; i < 4; ++i) {
            const QString n = QString::number(i + 1);
            const Text t = olderPrefix ? text(QLatin1String(prefix) + n, QLatin1String(olderPrefix) + n)
                                       : text(QLatin1String(prefix) + n);
            o.value[i] = t ? addressOctet(*t).value_or(fallback.value[i]) : fallback.value[i];
        }
        return o;
    }

private:
    XmlElement m_root;
};

void putOctets(QByteArray &bytes, int offset, const Octets &o)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(o.value[i]);
}

// The file holds an index into the table, not a rate: 3 gives 9600 and 7 gives 115200. Any index
// outside 0 to 7 gives 9600.
quint32 baudRate(qint32 index)
{
    static const quint32 table[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    return index >= 0 && index < 8 ? table[index] : 9600;
}

void readNetwork(const ParGenReader &r, QByteArray &b)
{
    putOctets(b, Bank1::IpAddress.offset, r.octets("IEC61850_Server_IP", "Ethernet_IP", {{192, 168, 0, 10}}));
    putOctets(b, Bank1::SubnetMask.offset,
              r.octets("IEC61850_Server_SM", "Ethernet_SM", {{255, 255, 255, 0}}));
    const Octets gateway = r.octets("IEC61850_Server_GAT", "Ethernet_GAT", {{192, 168, 0, 1}});
    const bool gatewayOn = ParGenReader::isOne(
        r.text(QStringLiteral("IEC61850_Server_EN_GAT"), QStringLiteral("Ethernet_EN_GAT")));
    putOctets(b, Bank1::Gateway.offset, gatewayOn ? gateway : Octets{{255, 255, 255, 255}});
    if (ParGenReader::isOne(r.text(QStringLiteral("Eth_Conn_DHCP_Cable"))))
        putLe16(b, Bank1::NetworkFlags.offset, 1);
    if (ParGenReader::isOne(r.text(QStringLiteral("Eth_Conn_Enable_DNS")))) {
        putOctets(b, Bank1::PrimaryDns.offset, r.octets("Eth_Conn_Primary_DNS", nullptr, {{8, 8, 8, 8}}));
        putOctets(b, Bank1::SecondaryDns.offset, r.octets("Eth_Conn_Secondary_DNS", nullptr, {{8, 8, 4, 4}}));
    }
}

void readNames(const ParGenReader &r, QByteArray &b)
{
    putText(b, Bank1::ServerName,
            r.text(QStringLiteral("IEC61850_Server_Name_Of_Server")).value_or(QStringLiteral("Gateway")));
    putText(b, Bank1::DeviceName, r.text(QStringLiteral("Eth_Conn_Device_Name")).value_or(QString()));
}

TTLS_Certificate certificate(const Utf8 &t)
{
    TTLS_Certificate c;
    c.Certificate = t.value_or(QByteArray());
    // Counts one more than the UTF-8 bytes: 1200 bytes give 1201, and a missing certificate gives
    // 1, not 0. The key's length follows the same rule.
    c.Certificate_Length = quint32(c.Certificate.size()) + 1;
    return c;
}

void readServer(const ParGenReader &r, TIEC61850 &m)
{
    // Only the low 16 bits are kept, so 65638 becomes 102.
    m.port = quint16(ParGenReader::integer(r.text(QStringLiteral("IEC61850_Server_Port")), 102) & 0xFFFF);
    m.Password = r.text(QStringLiteral("IEC61850_Server_Password")).value_or(QString());
    m.TLS_Enable = quint32(ParGenReader::integer(r.text(QStringLiteral("TLS_Server_Enable")), 0));
    TTLS_Bank &t = m.TLS_Data;
    t.key = r.utf8(QStringLiteral("TLS_Server_Key")).value_or(QByteArray());
    t.Key_Length = quint32(t.key.size()) + 1;
    t.Key_Password = r.utf8(QStringLiteral("TLS_Server_Key_Password")).value_or(QByteArray());
    t.Server_Cert = certificate(r.utf8(QStringLiteral("TLS_Server_Server_Certificate")));
    t.Root_Cert = certificate(r.utf8(QStringLiteral("TLS_Server_Root_Certificate")));
    t.Known_Cert_En =
        quint32(ParGenReader::integer(r.text(QStringLiteral("TLS_Server_Enable_Known_Cert")), 0));
}

void readSerialAndNtp(const ParGenReader &r, QByteArray &b, QString &ntpServerText)
{
    ntpServerText = r.text(QStringLiteral("NTP_Server_URL")).value_or(QString());
    putLe32(b, Bank1::PollTime.offset,
            quint32(ParGenReader::integer(r.text(QStringLiteral("NTP_Poll_Time")), 1000)));
    // The sense is turned round: "0" is stored as 1, and anything else, a missing value included,
    // as 0.
    putLe32(b, Bank1::SerialLine.offset,
            r.text(QStringLiteral("SERIAL_SERIAL")) == QStringLiteral("0") ? 1 : 0);
    // A missing value means index 7, so 115200, unlike an index out of range, which gives 9600.
    putLe32(b, Bank1::BaudRate.offset,
            baudRate(ParGenReader::integer(r.text(QStringLiteral("SERIAL_BAUDRATE")), 7)));
    b[Bank1::Parity.offset] = char(ParGenReader::integer(r.text(QStringLiteral("SERIAL_PARITY")), 0) & 0xFF);
    const qint32 stopBits = ParGenReader::integer(r.text(QStringLiteral("SERIAL_STOPBITS")), 0);
    // Both 1 and 2 are stored as 2, while 0 stays 0.
    b[Bank1::StopBits.offset] = char(stopBits == 1 ? 2 : stopBits & 0xFF);
    b[Bank1::DataBits.offset] = 8;
}

} // namespace

void Reset_Bank1(Bank1Block &block)
{
    QByteArray &b = block.bytes;
    // Replaces the whole block, so nothing of an earlier configuration is left in fields the
    // reading may skip.
    b = QByteArray(Bank1::Size, '\0');
    putLe32(b, 0, 250000);
    putLe32(b, 4, 250000);
    putLe32(b, 12, 9600);
    putOctets(b, Bank1::IpAddress.offset, {{192, 168, 2, 205}});
    putOctets(b, Bank1::SubnetMask.offset, {{255, 255, 255, 0}});
    putOctets(b, Bank1::Gateway.offset, {{255, 255, 255, 255}});
    putLe16(b, 52, 10000);
    putLe16(b, 54, 10001);
    putLe16(b, 56, 10001);
    // Sets eight bytes in a row from DataBits on; readSerialAndNtp later writes only the first of
    // them.
    for (int i = Bank1::DataBits.offset; i < Bank1::DataBits.offset + 8; ++i)
        b[i] = 8;
}

FileResult Read_Communication_Parameters(const QString &path, Bank1Block &block, TIEC61850 &model,
                                         QString &ntpServerText)
{
    XmlDocument doc;
    bool present = false;
    const FileResult loaded = loadConfigFile(path, doc, present);
    // If the file is absent yet the load is ok, block, model and text stay untouched and the
    // result is still ok. A failed load changes none of them either.
    if (loaded.ok && present)
        readCommunicationParametersFrom(doc, block, model, ntpServerText);
    return loaded;
}

// The block must already have its full size from Reset_Bank1, since the fields are written in
// place.
void readCommunicationParametersFrom(const XmlDocument &doc, Bank1Block &block, TIEC61850 &model,
                                     QString &ntpServerText)
{
    const ParGenReader reader(doc.root());
    QByteArray &b = block.bytes;
    putText(b, Bank1::VersionText, Build::SoftwareVersion, false);
    readNetwork(reader, b);
    readNames(reader, b);
    readServer(reader, model);
    readSerialAndNtp(reader, b, ntpServerText);
}

// Call it after the last change to the block. The sum stops before the checksum's own field, so
// sealing twice gives the same value.
quint32 Seal_Bank1(Bank1Block &block)
{
    quint32 sum = 0;
    for (int i = 0; i < Bank1::Checksum; ++i)
        sum += quint8(block.bytes[i]);
    putLe32(block.bytes, Bank1::Checksum, sum);
    return sum;
}
