/*
 * Loads, saves and checks the general parameters, which live in a ParGenData and in an XML file of
 * text elements. The table kFields drives both directions: readField fills a member from its
 * element, writtenText turns it back into text, and parGenMember finds it by name. Loading starts
 * from fallback values and overwrites those the file supplies. Checking is a separate step:
 * neither Load_ParGen nor Save_ParGen calls parGenFindings, so a caller that wants valid data has
 * to ask. The last functions give choice texts and combine address octets into numbers.
 */
#include "core/ParGen.h"

#include "core/Validation.h"

#include "core/ConfigFile.h"
#include "base/TextRules.h"
#include "base/Xml.h"

namespace {

// How a flag's text becomes a bool. ExactlyOne accepts the text "1" alone, IntegerOne whatever
// parses as the number 1, such as "01". NotRead ignores the file and is written as "0".
enum class FlagRead { ExactlyOne, IntegerOne, NotRead };

// One element of the file: its field, how it reads back and its older name.
struct Field
{
    const char *element;
    // A second name tried only when element is absent. It is read but never written.
    const char *older = nullptr;
    // Exactly one of text, flag and index is set per row. readField and writtenText test text,
    // then flag, and take the rest as index, so a row with none set would go through a null member
    // pointer.
    QString ParGenData::*text = nullptr;
    bool ParGenData::*flag = nullptr;
    int ParGenData::*index = nullptr;
    FlagRead flagRead = FlagRead::ExactlyOne;
    // For an index, the number of entries in its choice list; valid values run from 0 to choices -
    // 1. It must match the list's length, for example 8 for baudRateChoices.
    int choices = 0;
};

constexpr Field text(const char *element, QString ParGenData::*member, const char *older = nullptr)
{
    return {element, older, member};
}

constexpr Field flag(const char *element, bool ParGenData::*member, const char *older = nullptr,
                     FlagRead read = FlagRead::ExactlyOne)
{
    // The values go in by position, with nullptr for the text and index members, so the order of
    // Field's members matters here and in the two sibling helpers.
    return {element, older, nullptr, member, nullptr, read};
}

constexpr Field index(const char *element, int ParGenData::*member, int choices)
{
    return {element, nullptr, nullptr, nullptr, member, FlagRead::ExactlyOne, choices};
}

using D = ParGenData;

// The forty elements in file order.
const Field kFields[] = {
    text("IEC61850_Server_IP1", &D::IEC61850_Server_IP1, "Ethernet_IP1"),
    text("IEC61850_Server_IP2", &D::IEC61850_Server_IP2, "Ethernet_IP2"),
    text("IEC61850_Server_IP3", &D::IEC61850_Server_IP3, "Ethernet_IP3"),
    text("IEC61850_Server_IP4", &D::IEC61850_Server_IP4, "Ethernet_IP4"),
    text("IEC61850_Server_SM1", &D::IEC61850_Server_SM1, "Ethernet_SM1"),
    text("IEC61850_Server_SM2", &D::IEC61850_Server_SM2, "Ethernet_SM2"),
    text("IEC61850_Server_SM3", &D::IEC61850_Server_SM3, "Ethernet_SM3"),
    text("IEC61850_Server_SM4", &D::IEC61850_Server_SM4, "Ethernet_SM4"),
    text("IEC61850_Server_GAT1", &D::IEC61850_Server_GAT1, "Ethernet_GAT1"),
    text("IEC61850_Server_GAT2", &D::IEC61850_Server_GAT2, "Ethernet_GAT2"),
    text("IEC61850_Server_GAT3", &D::IEC61850_Server_GAT3, "Ethernet_GAT3"),
    text("IEC61850_Server_GAT4", &D::IEC61850_Server_GAT4, "Ethernet_GAT4"),
    flag("IEC61850_Server_EN_GAT", &D::IEC61850_Server_EN_GAT, "Ethernet_EN_GAT"),
    text("IEC61850_Server_Port", &D::IEC61850_Server_Port),
    text("IEC61850_Server_Password", &D::IEC61850_Server_Password),
    text("IEC61850_Server_Name_Of_Server", &D::IEC61850_Server_Name_Of_Server),
    text("Eth_Conn_Device_Name", &D::Eth_Conn_Device_Name),
    flag("Eth_Conn_DHCP_Cable", &D::Eth_Conn_DHCP_Cable),
    flag("Eth_Conn_DHCP_WiFi", &D::Eth_Conn_DHCP_WiFi, nullptr, FlagRead::NotRead),
    flag("Eth_Conn_Enable_DNS", &D::Eth_Conn_Enable_DNS, "IEC61850_Server_EN_DNS"),
    text("Eth_Conn_Primary_DNS1", &D::Eth_Conn_Primary_DNS1, "IEC61850_Server_DNS1"),
    text("Eth_Conn_Primary_DNS2", &D::Eth_Conn_Primary_DNS2, "IEC61850_Server_DNS2"),
    text("Eth_Conn_Primary_DNS3", &D::Eth_Conn_Primary_DNS3, "IEC61850_Server_DNS3"),
    text("Eth_Conn_Primary_DNS4", &D::Eth_Conn_Primary_DNS4, "IEC61850_Server_DNS4"),
    text("Eth_Conn_Secondary_DNS1", &D::Eth_Conn_Secondary_DNS1),
    text("Eth_Conn_Secondary_DNS2", &D::Eth_Conn_Secondary_DNS2),
    text("Eth_Conn_Secondary_DNS3", &D::Eth_Conn_Secondary_DNS3),
    text("Eth_Conn_Secondary_DNS4", &D::Eth_Conn_Secondary_DNS4),
    flag("TLS_Server_Enable", &D::TLS_Server_Enable, nullptr, FlagRead::IntegerOne),
    text("TLS_Server_Key", &D::TLS_Server_Key),
    text("TLS_Server_Key_Password", &D::TLS_Server_Key_Password),
    text("TLS_Server_Server_Certificate", &D::TLS_Server_Server_Certificate),
    text("TLS_Server_Root_Certificate", &D::TLS_Server_Root_Certificate),
    flag("TLS_Server_Enable_Known_Cert", &D::TLS_Server_Enable_Known_Cert, nullptr, FlagRead::IntegerOne),
    text("NTP_Server_URL", &D::NTP_Server_URL),
    text("NTP_Poll_Time", &D::NTP_Poll_Time),
    index("SERIAL_SERIAL", &D::SERIAL_SERIAL, 2),
    index("SERIAL_BAUDRATE", &D::SERIAL_BAUDRATE, 8),
    index("SERIAL_PARITY", &D::SERIAL_PARITY, 3),
    index("SERIAL_STOPBITS", &D::SERIAL_STOPBITS, 2),
};

QString fromLatin(const char *s)
{
    return QString::fromLatin1(s);
}

// The value of the element, else of its older name, else nothing.
std::optional<QString> elementText(const XmlElement &root, const Field &f)
{
    // A document without a root supplies nothing, so each field keeps its fallback.
    if (root.isNull())
        return std::nullopt;
    // The current name wins when a file holds both names.
    if (std::optional<QString> t = root.childText(fromLatin(f.element)))
        return t;
    if (f.older)
        return root.childText(fromLatin(f.older));
    return std::nullopt;
}

// Changes at most the one member the row names. d must hold the fallbacks beforehand, since an
// absent or unusable value leaves it untouched.
void readField(const XmlElement &root, const Field &f, ParGenData &d)
{
    if (f.flag && f.flagRead == FlagRead::NotRead)
        return;
    const std::optional<QString> t = elementText(root, f);
    if (!t)
        return; // keeps the fallback already in d
    if (f.text) {
        d.*f.text = *t;
    } else if (f.flag) {
        if (f.flagRead == FlagRead::ExactlyOne) {
            d.*f.flag = *t == u"1";
        } else {
            bool ok = false;
            const qlonglong v = t->toLongLong(&ok, 10);
            d.*f.flag = ok && v == 1;
        }
    } else {
        bool ok = false;
        // With 8 choices "7" is taken, while "8", "-1" and "fast" keep the fallback.
        const int v = t->toInt(&ok, 10);
        // An index outside its list would select nothing; keep the fallback instead.
        if (ok && v >= 0 && v < f.choices)
            d.*f.index = v;
    }
}

// The counterpart of readField: text goes out unchanged, a flag as "1" or "0", an index as a
// decimal number.
QString writtenText(const Field &f, const ParGenData &d)
{
    if (f.text)
        return d.*f.text;
    // A NotRead flag gives "0" even when the member is true.
    if (f.flag)
        return (f.flagRead != FlagRead::NotRead && d.*f.flag) ? QStringLiteral("1") : QStringLiteral("0");
    return QString::number(d.*f.index);
}

// The values a present file falls back to, where they differ from no file.
ParGenData presentFileFallbacks()
{
    ParGenData d = defaultParGen();
    d.Eth_Conn_Secondary_DNS1 = QStringLiteral("8");
    d.Eth_Conn_Secondary_DNS2 = QStringLiteral("8");
    d.Eth_Conn_Secondary_DNS3 = QStringLiteral("4");
    d.Eth_Conn_Secondary_DNS4 = QStringLiteral("4");
    return d;
}

// Both bounds are included. Empty text or "12a" does not parse and is out of range; so is a number
// too large for 64 bits.
bool integerInRange(const QString &t, qlonglong low, qlonglong high)
{
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok, 10);
    return ok && v >= low && v <= high;
}

} // namespace

// The settings used when there is no file. Members not set here keep the initial values ParGenData
// gives them.
ParGenData defaultParGen()
{
    ParGenData d;
    d.IEC61850_Server_IP1 = QStringLiteral("192");
    d.IEC61850_Server_IP2 = QStringLiteral("168");
    d.IEC61850_Server_IP3 = QStringLiteral("0");
    d.IEC61850_Server_IP4 = QStringLiteral("10");
    d.IEC61850_Server_SM1 = QStringLiteral("255");
    d.IEC61850_Server_SM2 = QStringLiteral("255");
    d.IEC61850_Server_SM3 = QStringLiteral("255");
    d.IEC61850_Server_SM4 = QStringLiteral("0");
    d.IEC61850_Server_GAT1 = QStringLiteral("192");
    d.IEC61850_Server_GAT2 = QStringLiteral("168");
    d.IEC61850_Server_GAT3 = QStringLiteral("0");
    d.IEC61850_Server_GAT4 = QStringLiteral("1");
    d.IEC61850_Server_Port = QStringLiteral("102");
    d.IEC61850_Server_Name_Of_Server = QStringLiteral("Gateway");
    // One octet each, so both DNS addresses become 8.8.8.8.
    for (QString *s : {&d.Eth_Conn_Primary_DNS1, &d.Eth_Conn_Primary_DNS2, &d.Eth_Conn_Primary_DNS3,
                       &d.Eth_Conn_Primary_DNS4, &d.Eth_Conn_Secondary_DNS1, &d.Eth_Conn_Secondary_DNS2,
                       &d.Eth_Conn_Secondary_DNS3, &d.Eth_Conn_Secondary_DNS4})
        *s = QStringLiteral("8");
    // An index and not a speed: entry 7 of baudRateChoices is "115200".
    d.SERIAL_BAUDRATE = 7;
    return d;
}

ParGenData parGenFromDocument(const XmlDocument &doc)
{
    const XmlElement root = doc.root();
    ParGenData d = presentFileFallbacks();
    for (const Field &f : kFields)
        readField(root, f, d);
    return d;
}

// On failure data is left as it was, because it is assigned only after the file has been read.
FileResult Load_ParGen(const QString &path, ParGenData &data)
{
    XmlDocument doc;
    bool found = false;
    if (const FileResult r = loadConfigFile(path, doc, found); !r.ok)
        return r;
    // A missing file is a success and gives the defaults, which differ from the fallbacks of a
    // file that merely lacks elements.
    data = found ? parGenFromDocument(doc) : defaultParGen();
    return FileResult::success();
}

// Writes current element names only, so loading a file with older names and saving it moves it to
// the new ones.
void buildParGen(XmlDocument &doc, const ParGenData &data)
{
    XmlElement root = doc.createRoot(QStringLiteral("Par_Gen"));
    for (const auto &[element, value] : parGenElements(data))
        root.addTextChild(element, value);
}

// Every row of kFields in table order, as name and written text. buildParGen stores this list as
// it is, so the pairs show what a save would write.
QList<QPair<QString, QString>> parGenElements(const ParGenData &data)
{
    QList<QPair<QString, QString>> list;
    for (const Field &f : kFields)
        list.append({fromLatin(f.element), writtenText(f, data)});
    return list;
}

// Matches the current name exactly; an older or unknown name gives an empty ParGenMember. For a
// known one, the single pointer that is set tells its type.
ParGenMember parGenMember(const QString &element)
{
    for (const Field &f : kFields)
        if (element == QLatin1String(f.element))
            return {f.text, f.flag, f.index};
    return {};
}

FileResult Save_ParGen(const QString &path, const ParGenData &data)
{
    XmlDocument doc;
    buildParGen(doc, data);
    return saveConfigFile(doc, path);
}

// Collects all broken rules instead of stopping at the first. The order of the checks matters,
// since Controllo_Dati reports only the first finding.
QList<ValidationFinding> parGenFindings(const ParGenData &d)
{
    QList<ValidationFinding> found;
    const auto fail = [&found](const QString &element, int index) {
        found.append({QStringLiteral("ParGen.xml"), 0, element, index});
    };
    // Each bad octet of an address is a rule of its own.
    const auto octets = [&fail](const char *element, int firstIndex, const QString(&o)[4]) {
        // Names and indices count along together: a bad third octet of the server's IP gives
        // "IEC61850_Server_IP3" with 607 + 2 = 609.
        for (int i = 0; i < 4; ++i)
            if (!integerInRange(o[i], 0, 255))
                fail(QLatin1String(element) + QString::number(i + 1), firstIndex + i);
    };
    // DNS octets are checked only while DNS is enabled, as the gateway's are with its own flag.
    // The IP address and subnet mask are checked regardless.
    if (d.Eth_Conn_Enable_DNS) {
        octets("Eth_Conn_Primary_DNS", 1951,
               {d.Eth_Conn_Primary_DNS1, d.Eth_Conn_Primary_DNS2, d.Eth_Conn_Primary_DNS3,
                d.Eth_Conn_Primary_DNS4});
        octets("Eth_Conn_Secondary_DNS", 1955,
               {d.Eth_Conn_Secondary_DNS1, d.Eth_Conn_Secondary_DNS2, d.Eth_Conn_Secondary_DNS3,
                d.Eth_Conn_Secondary_DNS4});
    }
    octets("IEC61850_Server_IP", 607,
           {d.IEC61850_Server_IP1, d.IEC61850_Server_IP2, d.IEC61850_Server_IP3, d.IEC61850_Server_IP4});
    octets("IEC61850_Server_SM", 611,
           {d.IEC61850_Server_SM1, d.IEC61850_Server_SM2, d.IEC61850_Server_SM3, d.IEC61850_Server_SM4});
    if (d.IEC61850_Server_EN_GAT)
        octets(
            "IEC61850_Server_GAT", 615,
            {d.IEC61850_Server_GAT1, d.IEC61850_Server_GAT2, d.IEC61850_Server_GAT3, d.IEC61850_Server_GAT4});
    // The range test runs first, so toInt only sees text that parses and fits.
    if (!integerInRange(d.IEC61850_Server_Port, 0, 65535) || d.IEC61850_Server_Port.toInt() == 10000)
        fail(QStringLiteral("IEC61850_Server_Port"), 437);
    if (isBlankLow(d.IEC61850_Server_Name_Of_Server))
        fail(QStringLiteral("IEC61850_Server_Name_Of_Server"), 1961);
    // Checked whether or not a server URL is set, and empty text counts as out of range.
    if (!integerInRange(d.NTP_Poll_Time, 0, 10000000))
        fail(QStringLiteral("NTP_Poll_Time"), 1921);
    // Both are indices: stop bits 1 is "2 Stop Bits" and parity 0 is "NONE".
    if (d.SERIAL_STOPBITS >= 1 && d.SERIAL_PARITY != 0)
        fail(QStringLiteral("SERIAL_STOPBITS"), 531);
    return found;
}

// The short answer for callers that need one message: with a bad DNS octet and a bad port, the DNS
// octet is reported.
ValidationResult Controllo_Dati(const ParGenData &d)
{
    const QList<ValidationFinding> found = parGenFindings(d);
    return found.isEmpty() ? ValidationResult::pass() : found.first().result();
}

// The position in this list is what the file stores, as with the three lists below. Reordering
// entries would change the meaning of saved files, and a new length needs the matching choices in
// kFields.
QStringList serialLineChoices()
{
    return {QStringLiteral("RS232"), QStringLiteral("RS485")};
}

QStringList baudRateChoices()
{
    return {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
            QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
            QStringLiteral("57600"), QStringLiteral("115200")};
}

QStringList parityChoices()
{
    return {QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN")};
}

QStringList stopBitsChoices()
{
    return {QStringLiteral("1 Stop Bits"), QStringLiteral("2 Stop Bits")};
}

// None of the three has an older name in kFields, so comparing current names is enough.
bool isSecretElement(const QString &element)
{
    return element == u"IEC61850_Server_Password" || element == u"TLS_Server_Key"
           || element == u"TLS_Server_Key_Password";
}

// Expects text as writtenText gives it: for SERIAL_BAUDRATE "3" becomes "9600". Elements without a
// choice list come back unchanged, secrets included, so hiding those is up to the caller.
QString elementShownText(const QString &element, const QString &written)
{
    const QStringList choices = element == u"SERIAL_SERIAL"     ? serialLineChoices()
                                : element == u"SERIAL_BAUDRATE" ? baudRateChoices()
                                : element == u"SERIAL_PARITY"   ? parityChoices()
                                : element == u"SERIAL_STOPBITS" ? stopBitsChoices()
                                                                : QStringList();
    // value() gives an empty string for an index outside the list instead of failing.
    return choices.isEmpty() ? written : choices.value(written.toInt());
}

namespace {

// Takes pointers to avoid copying the strings. One unusable octet makes the whole result empty, so
// no partial address gets out.
std::optional<quint32> octets(std::initializer_list<const QString *> texts)
{
    quint32 v = 0;
    for (const QString *text : texts) {
        const std::optional<quint8> octet = addressOctet(*text);
        if (!octet)
            return std::nullopt;
        // The first octet ends up highest: 192, 168, 0, 10 grows from 0xC0 over 0xC0A8 and
        // 0xC0A800 to 0xC0A8000A. Four octets fill the 32 bits exactly.
        v = (v << 8) | *octet;
    }
    return v;
}

} // namespace

std::optional<quint32> serverAddress(const ParGenData &p)
{
    return octets(
        {&p.IEC61850_Server_IP1, &p.IEC61850_Server_IP2, &p.IEC61850_Server_IP3, &p.IEC61850_Server_IP4});
}

// Needs both the address and the mask to be readable; the gateway plays no part.
std::optional<Ipv4Network> serverNetwork(const ParGenData &p)
{
    const std::optional<quint32> address = serverAddress(p);
    const std::optional<quint32> mask = octets(
        {&p.IEC61850_Server_SM1, &p.IEC61850_Server_SM2, &p.IEC61850_Server_SM3, &p.IEC61850_Server_SM4});
    if (!address || !mask)
        return std::nullopt;
    return ipv4Network(*address, *mask);
}
