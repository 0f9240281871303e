#include "compiler/ImageMeaning.h"

#include "base/Xml.h"
#include "compiler/Bank1.h"
#include "compiler/Bank2.h"
#include "compiler/Compiler.h"
#include "compiler/CompilerTexts.h"
#include "core/CoreTexts.h"
#include "compiler/ImageDump.h"
#include "core/Configuration.h"
#include "core/ConfigurationDiff.h"
#include "text/Message.h"

#include <cstring>
#include <optional>

namespace {

using Kind = Difference::Kind;

const QString kBank1 = QStringLiteral("bank1.bin");
const QString kBank2 = QStringLiteral("bank2.bin");
const QString kParGen = QStringLiteral("ParGen.xml");
const QString kVariables = QStringLiteral("IEC61850_Variables.xml");
const QString kKnown = QStringLiteral("TLS_Known_Cert.xml");

// ---- the files as the compiler reads them

// One list file: its rows (the children of its first element, as the compiler walks
// them) and the row of each entry it compiled.
struct ListFile
{
    bool present = false;
    QList<XmlElement> rows;
    QList<int> compiled; // from 1
};

// The documents as the configuration read them; they live as long as it does.
struct SourceFiles
{
    const XmlDocument *parGenDoc = nullptr; // null for a missing file
    bool parGenPresent = false;
    ListFile variables;
    ListFile knownCerts;
};

ListFile listOf(const Configuration &c, ConfigurationFile f,
                void (*compiledRows)(const XmlDocument &, TIEC61850 &, QList<int> *))
{
    ListFile list;
    list.present = c.file(f).stamp.present;
    list.rows = c.document(f).root().children();
    TIEC61850 model;
    compiledRows(c.document(f), model, &list.compiled);
    return list;
}

SourceFiles sourcesOf(const Configuration &c)
{
    SourceFiles s;
    s.parGenDoc = c.presentDocument(ConfigurationFile::ParGen);
    s.parGenPresent = s.parGenDoc != nullptr;
    s.variables = listOf(c, ConfigurationFile::Variables, readVariablesFrom);
    s.knownCerts = listOf(c, ConfigurationFile::KnownCerts, readKnownCertsFrom);
    return s;
}

// One text of a file: no file, missing, or the text.
struct Read
{
    bool file = false;
    std::optional<QString> text;

    bool operator==(const Read &) const = default;
};

Read element(const SourceFiles &s, const QString &name)
{
    return {s.parGenPresent, s.parGenPresent ? s.parGenDoc->root().childText(name) : std::nullopt};
}

Read attribute(const ListFile &list, int row, const QString &name)
{
    return {list.present, list.rows.value(row - 1).attribute(name)};
}

enum class Style { Plain, Secret, Certificate };

QString quoted(const QString &s)
{
    return u'"' + s + u'"';
}

QString shownRead(const Read &r, Style style, bool certificateText)
{
    if (!r.file)
        return tx(CompilerText::NoFile);
    if (!r.text)
        return tx(CompilerText::Missing);
    if (style != Style::Certificate)
        return quoted(*r.text);
    return quoted(certificateText ? certificateTextDescription(*r.text) : certificateDescription(*r.text));
}

// How a text went from A to B; a secret only that it changed.
QString readChange(const Read &a, const Read &b, Style style = Style::Plain)
{
    if (style == Style::Secret)
        return tx(CoreText::Changed);
    const QString x = shownRead(a, style, false), y = shownRead(b, style, false);
    if (x != y)
        return tx(CompilerText::ChangeArrow, {x, y});
    // One certificate, written otherwise.
    return tx(CompilerText::ChangeArrow, {shownRead(a, style, true), shownRead(b, style, true)});
}

// The elements behind a value of ParGen.xml that differ, or the file itself when only one has it.
QList<SourceChange> parGenCauses(const SourceFiles (&s)[2], const QStringList &elements, Style style)
{
    if (s[0].parGenPresent != s[1].parGenPresent)
        return {{kParGen, {}, tx(s[0].parGenPresent ? CompilerText::FileRemoved : CompilerText::FileAdded)}};
    QList<SourceChange> from;
    for (const QString &e : elements)
        if (const Read x = element(s[0], e), y = element(s[1], e); x != y)
            from.append({kParGen, e, readChange(x, y, style)});
    return from;
}

// ---- what the images hold

// One value the device gets and where the compiler read it from.
struct Meaning
{
    QString where;
    QByteArray bytes; // decides whether two differ
    QString shown;
    Style style = Style::Plain;
    QStringList sources; // elements of ParGen.xml, or attributes of the entry's row
};

// The elements each field of bank 1 is read from, older names included; "*" stands for
// 1 to 4. The version and the data bits follow only from whether there is a file.
struct Bank1Source
{
    int offset;
    const char *elements;
};
constexpr Bank1Source kBank1Sources[] = {
    {Bank1::IpAddress.offset, "IEC61850_Server_IP* Ethernet_IP*"},
    {Bank1::SubnetMask.offset, "IEC61850_Server_SM* Ethernet_SM*"},
    {Bank1::Gateway.offset, "IEC61850_Server_GAT* Ethernet_GAT* IEC61850_Server_EN_GAT Ethernet_EN_GAT"},
    {Bank1::PollTime.offset, "NTP_Poll_Time"},
    {Bank1::BaudRate.offset, "SERIAL_BAUDRATE"},
    {Bank1::Parity.offset, "SERIAL_PARITY"},
    {Bank1::StopBits.offset, "SERIAL_STOPBITS"},
    {Bank1::NetworkFlags.offset, "Eth_Conn_DHCP_Cable"},
    {Bank1::DeviceName.offset, "Eth_Conn_Device_Name"},
    {Bank1::SecondaryDns.offset, "Eth_Conn_Secondary_DNS* Eth_Conn_Enable_DNS"},
    {Bank1::ServerName.offset, "IEC61850_Server_Name_Of_Server"},
    {Bank1::PrimaryDns.offset, "Eth_Conn_Primary_DNS* Eth_Conn_Enable_DNS"},
    {Bank1::SerialLine.offset, "SERIAL_SERIAL"},
};

QStringList bank1Sources(const Bank1::Field &f)
{
    QStringList names;
    for (const Bank1Source &source : kBank1Sources) {
        if (source.offset != f.offset)
            continue;
        for (const QString &name : QString::fromLatin1(source.elements).split(u' ')) {
            if (!name.endsWith(u'*'))
                names << name;
            else
                for (int i = 1; i <= 4; ++i)
                    names << name.chopped(1) + QString::number(i);
        }
    }
    return names;
}

QByteArray textAt(const QByteArray &bank2, quint32 address, quint32 length)
{
    const qint64 offset = qint64(address) - kBank2LoadAddress;
    return offset < 0 || offset > bank2.size() ? QByteArray() : bank2.mid(offset, length);
}

// A zero-terminated text; address 0 stands for none.
QByteArray terminatedAt(const QByteArray &bank2, quint32 address)
{
    const qint64 offset = qint64(address) - kBank2LoadAddress;
    if (address == 0 || offset < 0 || offset > bank2.size())
        return {};
    const qsizetype zero = bank2.indexOf('\0', offset);
    return bank2.mid(offset, zero < 0 ? -1 : zero - offset);
}

// The values both images carry once: bank 1's fields, then bank 2's lead-in and header.
QList<Meaning> fixedMeanings(const CompiledImages &images)
{
    const QByteArray &b1 = images.bank1;
    const QByteArray &b2 = images.bank2;
    QList<Meaning> out;
    for (const Bank1::Field &f : Bank1::Fields)
        // Addresses that follow from the texts come with the texts.
        if (f.offset != Bank1::NtpText.offset && f.offset != Bank1::Bank2Header.offset)
            out.append({QLatin1String(f.label), b1.mid(f.offset, f.width), bank1FieldText(b1, f),
                        Style::Plain, bank1Sources(f)});
    const qint64 h = kLeadInSize;
    const auto number = [&](int offset, int width = 4) { return imageNumber(b2, h + offset, width); };
    const auto add = [&](const char *where, const QByteArray &bytes, const QString &shown, Style style,
                         const char *source) {
        out.append({QLatin1String(where), bytes, shown, style, {QLatin1String(source)}});
    };
    const bool ntp = imageNumber(b1, Bank1::NtpTextAddress, 4) != 0;
    add("NTP server text", b1.mid(Bank1::NtpTextAddress, 4) + b2.left(kLeadInSize),
        ntp ? imageByteText(b2, 0, kLeadInSize) : QString(), Style::Plain, "NTP_Server_URL");
    add("IEC 61850 port", b2.mid(h, 2), QString::number(number(0, 2)), Style::Plain, "IEC61850_Server_Port");
    add("TLS enable", b2.mid(h + 2, 4), QString::number(number(2)), Style::Plain, "TLS_Server_Enable");
    add("server key", textAt(b2, number(6), number(10)), {}, Style::Secret, "TLS_Server_Key");
    add("server key password", terminatedAt(b2, number(14)), {}, Style::Secret, "TLS_Server_Key_Password");
    add("server certificate", textAt(b2, number(18), number(22)), {}, Style::Certificate,
        "TLS_Server_Server_Certificate");
    add("root certificate", textAt(b2, number(26), number(30)), {}, Style::Certificate,
        "TLS_Server_Root_Certificate");
    add("IEC 61850 password", terminatedAt(b2, number(42)), {}, Style::Secret, "IEC61850_Server_Password");
    return out;
}

// A value that changed, as a line: secrets without their values, certificates by what
// they are, or by their texts when they are one certificate.
Difference changed(const QString &file, const QString &where, const Meaning &a, const Meaning &b)
{
    if (a.style == Style::Secret)
        return {file, where, Kind::Changed, {}, {}, true};
    if (a.style != Style::Certificate)
        return {file, where, Kind::Changed, a.shown, b.shown};
    const QString x = QString::fromUtf8(a.bytes), y = QString::fromUtf8(b.bytes);
    const QString dx = certificateDescription(x), dy = certificateDescription(y);
    if (dx != dy)
        return {file, where, Kind::Changed, dx, dy};
    return {file, where, Kind::Changed, certificateTextDescription(x), certificateTextDescription(y)};
}

// ---- the two lists

// A variable or a known certificate of an image.
struct Entry
{
    QByteArray key; // pairs it with the other image's
    QString name; // as the lines name it
    int row = 0; // its row in the file, from 1
    QList<Meaning> fields;
};

// Texts of a name as the device stores them, so that a file's row and an image's entry compare.
QByteArray low8(const QString &text)
{
    QByteArray bytes(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    return bytes;
}

QString variableName(const QString &name)
{
    return name.isEmpty() ? tx(CompilerText::NoName) : name;
}

struct ListKind
{
    QString file;
    ListFile SourceFiles::*list;
    QByteArray (*key)(const XmlElement &row);
    QString (*name)(const XmlElement &row);
    QStringList switches; // elements of ParGen.xml that keep the whole list off the device
};

const ListKind kVariableList{
    kVariables,
    &SourceFiles::variables,
    [](const XmlElement &row) { return low8(row.attribute(QStringLiteral("Name")).value_or(QString())); },
    [](const XmlElement &row) {
        return variableName(row.attribute(QStringLiteral("Name")).value_or(QString()));
    },
    {}};
const ListKind kKnownList{
    kKnown,
    &SourceFiles::knownCerts,
    [](const XmlElement &row) {
        return certificateKey(row.attribute(QStringLiteral("Certificate")).value_or(QString()));
    },
    [](const XmlElement &row) {
        return certificateDescription(row.attribute(QStringLiteral("Certificate")).value_or(QString()));
    },
    {QStringLiteral("TLS_Server_Enable"), QStringLiteral("TLS_Server_Enable_Known_Cert")}};

QString yesNo(bool yes)
{
    return tx(yes ? CompilerText::Yes : CompilerText::No);
}

QList<Entry> variableEntries(const QByteArray &b2, const ListFile &file)
{
    const qint64 h = kLeadInSize;
    const quint32 k = imageNumber(b2, h + 34, 4);
    const quint32 v = imageNumber(b2, h + 46, 4);
    const qint64 table = h + kBank2HeaderSize + 8 * qint64(k);
    QList<Entry> out;
    for (quint32 i = 0; i < v && i < quint32(file.compiled.size()); ++i) {
        const qint64 r = table + 32 * qint64(i);
        const auto number = [&](int offset, int width = 4) { return imageNumber(b2, r + offset, width); };
        // Names lie one after the other at the end: each reaches to the next, the last to the end.
        const qint64 start = qint64(number(0)) - kBank2LoadAddress;
        const qint64 end = i + 1 < v ? qint64(imageNumber(b2, r + 32, 4)) - kBank2LoadAddress : b2.size();
        QByteArray name = start >= 0 && end >= start ? b2.mid(start, end - start) : QByteArray();
        if (name.endsWith('\0'))
            name.chop(1);
        const quint32 bits = number(24);
        float factor;
        std::memcpy(&factor, &bits, sizeof factor);
        const quint32 options = number(30, 2);
        const auto field = [&](const char *where, int offset, int width, const QString &shown,
                               QStringList sources) {
            return Meaning{QLatin1String(where), b2.mid(r + offset, width), shown, Style::Plain, sources};
        };
        const auto flag = [&](const char *where, quint32 bit, const char *source) {
            return Meaning{QLatin1String(where),
                           QByteArray(1, char(options & bit ? 1 : 0)),
                           yesNo(options & bit),
                           Style::Plain,
                           {QLatin1String(source)}};
        };
        out.append({name,
                    variableName(QString::fromLatin1(name)),
                    file.compiled[int(i)],
                    {field("type", 4, 4, variableTypeText(number(4)), {"Type"}),
                     field("position", 8, 4, QString::number(number(8)), {"Position"}),
                     field("start bit", 12, 4, QString::number(number(12)), {"StartBit"}),
                     field("length", 16, 4, QString::number(number(16)), {"Length", "Type"}),
                     field("read-only", 20, 4, yesNo(number(20) == 1), {"ReadOnly"}),
                     field("factor", 24, 4, QString::number(factor, 'g', 7), {"MultiplicationFactor"}),
                     field("operation", 28, 2, variableOperationText(number(28, 2)), {"Conversion"}),
                     flag("swap bytes", 1, "Swap"), flag("swap words", 2, "SwapWord")}});
    }
    return out;
}

QList<Entry> knownEntries(const QByteArray &b2, const ListFile &file)
{
    const qint64 table = kLeadInSize + kBank2HeaderSize;
    const quint32 k = imageNumber(b2, kLeadInSize + 34, 4);
    QList<Entry> out;
    for (quint32 i = 0; i < k && i < quint32(file.compiled.size()); ++i) {
        const QByteArray bytes =
            textAt(b2, imageNumber(b2, table + 8 * i, 4), imageNumber(b2, table + 8 * i + 4, 4));
        const QString text = QString::fromUtf8(bytes);
        out.append(
            {certificateKey(text),
             certificateDescription(text),
             file.compiled[int(i)],
             {{QStringLiteral("text"), bytes, {}, Style::Certificate, {QStringLiteral("Certificate")}}}});
    }
    return out;
}

// Why an entry of one image has no partner in the other: its row's Enable there, the
// switches that keep the list off, or no such row at all.
QList<SourceChange> presenceCauses(const ListKind &kind, const SourceFiles (&s)[2], const Entry &e, int side)
{
    const ListFile &here = s[side].*kind.list;
    const ListFile &there = s[1 - side].*kind.list;
    const QString name = kind.name(here.rows.value(e.row - 1));
    for (int n = 1; n <= there.rows.size(); ++n) {
        if (kind.key(there.rows[n - 1]) != e.key)
            continue;
        if (there.compiled.contains(n)) {
            // Compiled there, yet not in its image: the list is off.
            if (const QList<SourceChange> off = parGenCauses(s, kind.switches, Style::Plain); !off.isEmpty())
                return off;
            continue;
        }
        const QString enable = QStringLiteral("Enable");
        const Read x = attribute(here, e.row, enable), y = attribute(there, n, enable);
        return {{kind.file, name + QStringLiteral(": ") + enable,
                 side == 0 ? readChange(x, y) : readChange(y, x)}};
    }
    return {
        {kind.file, name,
         tx(side == 0 ? CoreText::Removed : CoreText::Added, {QString::number(e.row)})}};
}

void appendNew(QList<SourceChange> &to, const QList<SourceChange> &from)
{
    for (const SourceChange &c : from)
        if (!to.contains(c))
            to.append(c);
}

// As the files' lists compare: entries paired by key, so that a move is one line; then
// the fields of each pair, and what only one image has.
void compareEntries(const ListKind &kind, const QString &prefix, const SourceFiles (&s)[2],
                    const QList<Entry> (&e)[2], QList<Difference> &out)
{
    QList<QByteArray> keys[2];
    for (int side = 0; side < 2; ++side)
        for (const Entry &entry : e[side])
            keys[side].append(entry.key);
    const QList<int> pair = pairRows(keys[0], keys[1]);
    QList<bool> paired(e[1].size(), false);
    for (int j : pair)
        if (j >= 0)
            paired[j] = true;
    // Why each entry came, went or moved in its file; a partner's reason is its own.
    QList<QList<SourceChange>> own[2] = {QList<QList<SourceChange>>(e[0].size()),
                                         QList<QList<SourceChange>>(e[1].size())};
    const auto rowName = [&](const Entry &entry) {
        return kind.name((s[0].*kind.list).rows.value(entry.row - 1));
    };
    for (qsizetype i = 0; i < e[0].size(); ++i) {
        const int j = pair[i];
        if (j < 0)
            own[0][i] = presenceCauses(kind, s, e[0][i], 0);
        else if (e[0][i].row != e[1][j].row)
            own[1][j] = own[0][i] = {
                {kind.file, rowName(e[0][i]),
                 tx(CoreText::Moved, {QString::number(e[0][i].row), QString::number(e[1][j].row)})}};
    }
    for (qsizetype j = 0; j < e[1].size(); ++j)
        if (!paired[j])
            own[1][j] = presenceCauses(kind, s, e[1][j], 1);

    for (qsizetype i = 0; i < e[0].size(); ++i) {
        const Entry &a = e[0][i];
        const QString where = prefix + a.name;
        const int j = pair[i];
        if (j < 0) {
            out.append({kBank2, where, Kind::Removed, QString::number(i + 1), {}, false, own[0][i]});
            continue;
        }
        const Entry &b = e[1][j];
        if (j != i) {
            Difference moved{kBank2, where, Kind::Moved, QString::number(i + 1), QString::number(j + 1)};
            moved.from = own[0][i];
            if (moved.from.isEmpty()) { // its row stayed: entries before it came, went or moved
                for (qsizetype k = 0; k < i; ++k)
                    appendNew(moved.from, own[0][k]);
                for (qsizetype k = 0; k < j; ++k)
                    appendNew(moved.from, own[1][k]);
            }
            out.append(moved);
        }
        for (qsizetype f = 0; f < a.fields.size(); ++f) {
            if (a.fields[f].bytes == b.fields[f].bytes)
                continue;
            Difference d =
                changed(kBank2, where + QStringLiteral(": ") + a.fields[f].where, a.fields[f], b.fields[f]);
            for (const QString &attr : a.fields[f].sources)
                if (const Read x = attribute(s[0].*kind.list, a.row, attr),
                    y = attribute(s[1].*kind.list, b.row, attr);
                    x != y)
                    d.from.append({kind.file, rowName(a) + QStringLiteral(": ") + attr,
                                   readChange(x, y, a.fields[f].style)});
            out.append(d);
        }
    }
    for (qsizetype j = 0; j < e[1].size(); ++j)
        if (!paired[j])
            out.append(
                {kBank2, prefix + e[1][j].name, Kind::Added, {}, QString::number(j + 1), false, own[1][j]});
}

// Every difference of two compiles as what the device gets, with its causes.
QList<Difference> meaningDifferences(const CompiledImages (&images)[2], const SourceFiles (&s)[2])
{
    QList<Difference> out;
    const QList<Meaning> fixed[2] = {fixedMeanings(images[0]), fixedMeanings(images[1])};
    const qsizetype bank1Fields = std::size(Bank1::Fields) - 2;
    for (qsizetype i = 0; i < fixed[0].size(); ++i) {
        const Meaning &a = fixed[0][i];
        if (a.bytes == fixed[1][i].bytes)
            continue;
        Difference d = changed(i < bank1Fields ? kBank1 : kBank2, a.where, a, fixed[1][i]);
        d.from = parGenCauses(s, a.sources, a.style);
        out.append(d);
    }
    const QList<Entry> known[2] = {knownEntries(images[0].bank2, s[0].knownCerts),
                                   knownEntries(images[1].bank2, s[1].knownCerts)};
    compareEntries(kKnownList, QStringLiteral("known certificate "), s, known, out);
    const QList<Entry> variables[2] = {variableEntries(images[0].bank2, s[0].variables),
                                       variableEntries(images[1].bank2, s[1].variables)};
    compareEntries(kVariableList, QStringLiteral("variable "), s, variables, out);
    return out;
}

// The element a file's difference names, older names read as the current ones they stand for.
QString currentElement(const QString &element)
{
    static const QString older = QStringLiteral("Ethernet_");
    return element.startsWith(older) ? QStringLiteral("IEC61850_Server_") + element.mid(older.size())
                                     : element;
}

// A difference of the files' texts that one of the images' differences names as a cause.
bool reaches(const QList<Difference> &device, const Difference &text)
{
    for (const Difference &d : device)
        for (const SourceChange &c : d.from)
            if (c.file == text.file && currentElement(c.where) == text.where)
                return true;
    return false;
}

} // namespace

DeviceComparison compareForDevice(const Configuration &a, const Configuration &b)
{
    DeviceComparison result;
    const QList<Difference> texts =
        compareConfigurations({a.parGen, a.variables, a.knownCerts}, {b.parGen, b.variables, b.knownCerts});
    const Configuration *c[2] = {&a, &b};
    CompiledImages images[2];
    const auto fail = [&](int i, const FileResult &r) {
        result.notCompiled = i;
        result.compileError = r.error;
        result.differences = texts;
        return result;
    };
    for (int i = 0; i < 2; ++i)
        if (const FileResult r = Compile_Images(*c[i], images[i]); !r.ok)
            return fail(i, r);
    QList<Difference> &out = result.differences;
    if (images[0].bank1 != images[1].bank1 || images[0].bank2 != images[1].bank2) {
        const SourceFiles sources[2] = {sourcesOf(a), sourcesOf(b)};
        out = meaningDifferences(images, sources);
        // What no decoded value tells apart still shows, byte by byte.
        if (out.isEmpty())
            out = compareImages(kBank1, images[0].bank1, images[1].bank1)
                  + compareImages(kBank2, images[0].bank2, images[1].bank2);
    }
    const QList<Difference> device = out;
    for (Difference d : texts) {
        if (reaches(device, d))
            continue;
        d.notOnDevice = true;
        out.append(d);
    }
    return result;
}
