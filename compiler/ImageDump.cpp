/*
 * Decodes the two memory images into readable lines and compares two images field by field. A dump
 * first settles the kind from size, fixed addresses and, where both kinds fit, the checksum; it
 * then walks bank 1's field table or bank 2's header and tables, gathering problems beside the
 * lines. bank2StructureError has to pass before a Bank2Dump runs, because it fills in the counts
 * that drive the loops and proves that the tables lie inside the bytes. A comparison instead maps
 * offsets to named regions and joins the differing bytes of one region into one entry.
 */
#include "compiler/ImageDump.h"

#include "base/TerminalText.h"
#include "base/TextRules.h"
#include "compiler/Bank1.h"
#include "compiler/Bank2.h"
#include "compiler/Compiler.h"
#include "compiler/CompilerTexts.h"
#include "compiler/DeviceLabels.h"
#include "core/ConfigurationDiff.h"
#include "core/KnownCertList.h"
#include "core/VariableList.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QFile>

#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Every read goes through these: a position past the end reads as 0.
quint32 le(const QByteArray &b, qint64 offset, int width)
{
    // A number that lies only partly inside also reads as 0, not as the bytes that are there.
    if (offset < 0 || offset + width > b.size())
        return 0;
    // Starts at the highest byte, so the bytes 00 04 08 00 give 0x80400. The cast to quint8 keeps
    // bytes from 0x80 up from being sign-extended into the higher bits. A width above 4 would push
    // its top bytes out of the result.
    quint32 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[offset + i]);
    return v;
}

quint32 le32(const QByteArray &b, qint64 offset)
{
    return le(b, offset, 4);
}

QString hex(quint32 v, int digits = 5)
{
    // Pads but never cuts: 0x400 with five digits becomes 0x00400, and a longer number keeps all
    // its digits. Only the digits are put in upper case, as the prefix is joined afterwards.
    return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(digits, u'0');
}

// Texts come from an untrusted file: nothing in them may steer the terminal.
QString quoted(const QString &text, int maxChars)
{
    // The limit counts characters of the text as stored, before escaping can lengthen it. Inner
    // quotes are escaped so that the closing one stays recognisable.
    QString out = u'"' + terminalText(text.left(maxChars)).replace(u'"', QStringLiteral("\\\"")) + u'"';
    if (text.size() > maxChars)
        out += QStringLiteral("...");
    return out;
}

// Bytes of a zero-padded field up to its first zero, one byte per character.
QString byteText(const QByteArray &b, qint64 offset, qint64 maxBytes)
{
    // A field that fills its whole width has no zero and is taken entire.
    const QByteArray field = b.mid(offset, maxBytes);
    const qsizetype zero = field.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? field : field.left(zero));
}

QString dotted(const QByteArray &b, int offset)
{
    // Indexes the bytes directly instead of through le, so all four must lie within b.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(quint8(b[offset]))
        .arg(quint8(b[offset + 1]))
        .arg(quint8(b[offset + 2]))
        .arg(quint8(b[offset + 3]));
}

// A stored number with what it means: names holds each known value's text.
QString named(quint32 value, std::initializer_list<std::pair<quint32, int>> names)
{
    // A value outside the list still shows its number, so nothing stored is hidden from the
    // reader.
    for (const auto &[code, name] : names)
        if (code == value)
            return tx(CompilerText::Named, {QString::number(value), tx(name)});
    return tx(CompilerText::Unknown, {QString::number(value)});
}

QString yesNo(bool yes)
{
    return tx(yes ? CompilerText::Yes : CompilerText::No);
}

// ---- bank 1

using Bank1::Format;

QString bank1Value(const QByteArray &b, const Bank1::Field &f)
{
    // For a text wider than four bytes this number has no meaning; the Text case ignores it and
    // reads the bytes itself.
    const quint32 v = le(b, f.offset, f.width);
    switch (f.format) {
    case Format::Dotted:
        return dotted(b, f.offset);
    case Format::Number:
        return QString::number(v);
    case Format::Hex:
        return hex(v);
    case Format::Parity:
        return named(
            v, {{0, CompilerText::ParityNone}, {1, CompilerText::ParityOdd}, {2, CompilerText::ParityEven}});
    case Format::StopBits:
        return named(v, {{0, CompilerText::OneStopBit}, {2, CompilerText::TwoStopBits}});
    case Format::NetworkFlags:
        return tx(CompilerText::NetworkFlags, {hex(v, 4), yesNo(v & 1)});
    case Format::SerialLine:
        return named(v, {{0, CompilerText::Rs485}, {1, CompilerText::Rs232}});
    case Format::Text:
        // The text has at most f.width characters, one for each byte, so this limit never shortens
        // it.
        return quoted(byteText(b, f.offset, f.width), f.width);
    }
    return {};
}

// Tells the bytes that carry a value from the reserved ones, which are expected to match a reset
// block. Everything from the checksum on counts as filled, since the stored sum changes with the
// other bytes.
bool isFilledByProduct(int offset)
{
    if (offset >= Bank1::Checksum)
        return true;
    for (const Bank1::Field &f : Bank1::Fields)
        if (offset >= f.offset && offset < f.offset + f.width)
            return true;
    return false;
}

QString offsetLabel(qint64 offset)
{
    return hex(quint32(offset), 3);
}

quint32 byteSum(const QByteArray &b, int count)
{
    // Bytes are added as unsigned values. Even 2048 bytes of 255 come to 522240, so a bank 1 sum
    // cannot overflow 32 bits.
    quint32 sum = 0;
    for (int i = 0; i < count && i < b.size(); ++i)
        sum += quint8(b[i]);
    return sum;
}

// Expects bytes that looksLikeBank1 accepted, since the loop over the reserved bytes indexes b up
// to Bank1::Size. A wrong checksum leaves ok true: the image is still decoded, and the mismatch is
// added to problems as well as shown in its line.
ImageDumpResult dumpBank1(const QByteArray &b)
{
    ImageDumpResult r;
    r.ok = true;
    r.kind = ImageKind::Bank1;
    r.lines << tx(CompilerText::Bank1Block, {QString::number(b.size())});
    for (const Bank1::Field &f : Bank1::Fields)
        r.lines << QStringLiteral("%1  %2: %3")
                       .arg(offsetLabel(f.offset), QLatin1String(f.label), bank1Value(b, f));

    const quint32 stored = le32(b, Bank1::Checksum);
    const quint32 computed = byteSum(b, Bank1::Checksum);
    r.lines << tx(stored == computed ? CompilerText::ChecksumMatch : CompilerText::ChecksumMismatchLine,
                  {offsetLabel(Bank1::Checksum), QString::number(stored), hex(stored, 8),
                   QString::number(computed), hex(computed, 8)});
    if (stored != computed)
        r.problems << tx(CompilerText::ChecksumMismatch,
                         {QString::number(stored), QString::number(computed)});

    // A freshly reset block serves as the reference for bytes outside the fields. Deviations are
    // reported as a count and the offset of the first, in a line and not as a problem.
    Bank1Block reset;
    Reset_Bank1(reset);
    int differing = 0;
    int first = -1;
    for (int i = 0; i < Bank1::Size && i < reset.bytes.size(); ++i) {
        if (!isFilledByProduct(i) && reset.bytes[i] != b[i]) {
            ++differing;
            if (first < 0)
                first = i;
        }
    }
    r.lines << (differing == 0
                    ? tx(CompilerText::ReservedAtReset)
                    : tx(CompilerText::ReservedDiffer, {QString::number(differing), offsetLabel(first)}));
    return r;
}

bool looksLikeBank1(const QByteArray &b)
{
    // The exact size comes first, so the address is read from a block known to be whole.
    return b.size() == Bank1::Size && le32(b, Bank1::Bank2HeaderAddress) == kBank2HeaderAddress;
}

// ---- bank 2

constexpr qint64 kHeader = kLeadInSize;
// The known certificate table has to start directly behind the header, and the variable table
// directly behind that one.
constexpr quint32 kTableAddress = kBank2HeaderAddress + kBank2HeaderSize;

// What bank2StructureError reads from the image: K is the number of known certificates and V the
// number of variables. Both are still unchecked if it returns an error.
struct Bank2Header
{
    quint32 K = 0;
    quint32 V = 0;
    qint64 emptyByte = 0; // file offset of the empty-string byte
};

// The fixed part of the layout: where the tables lie follows from the counts.
QString bank2StructureError(const QByteArray &b, Bank2Header &h)
{
    // The smallest image has no table entries: the lead-in, the header and the single zero byte of
    // the empty string.
    const qint64 minimum = kHeader + kBank2HeaderSize + 1;
    if (b.size() < minimum || b.size() > kBank2Limit)
        return tx(CompilerText::Bank2Size, {QString::number(minimum), QString::number(kBank2Limit)});
    h.K = le32(b, kHeader + 34);
    h.V = le32(b, kHeader + 46);
    const quint32 certTable = le32(b, kHeader + 38);
    const quint32 varTable = le32(b, kHeader + 50);
    if (certTable != kTableAddress)
        return tx(CompilerText::CertTableAddress, {hex(certTable), hex(kTableAddress)});
    // A known certificate entry takes 8 bytes and a variable entry 32, so K = 2 and V = 3 put the
    // empty string 16 + 96 = 112 bytes behind the header. The 64-bit products matter: a K of
    // 0x20000000 times 8 would wrap to 0 in 32 bits and pass the next test.
    h.emptyByte = kHeader + kBank2HeaderSize + 8 * qint64(h.K) + 32 * qint64(h.V);
    // This proves that both tables fit and must come before the byte is read further down. It also
    // bounds K and V by the image's size, and with them the loops of the dump.
    if (h.emptyByte >= b.size())
        return tx(CompilerText::TablesDoNotFit,
                  {QString::number(h.K), QString::number(h.V), QString::number(b.size())});
    if (qint64(varTable) != kTableAddress + 8 * qint64(h.K))
        return tx(CompilerText::VariableTableAddress, {hex(varTable), QString::number(h.K)});
    if (b[h.emptyByte] != '\0')
        return tx(CompilerText::NoEmptyString);
    return {};
}

// Zero-terminated texts: one backward pass gives every text's end, so a hostile
// table of names all pointing at one long run costs no rescans.
class TextEnds
{
public:
    // One entry more than there are bytes, so that a text starting right at the end can be looked
    // up too. The bytes a, b, 0, c give the ends 2, 2, 2, 4, 4: the size as an end means that no
    // zero follows.
    explicit TextEnds(const QByteArray &b) : m_end(size_t(b.size()) + 1)
    {
        qint64 next = b.size();
        m_end[size_t(b.size())] = next;
        for (qint64 i = b.size() - 1; i >= 0; --i) {
            if (b[i] == '\0')
                next = i;
            m_end[size_t(i)] = next;
        }
    }
    // Unchecked: offset must lie between 0 and the image's size, both included, as checkTerminated
    // makes sure of.
    qint64 endOf(qint64 offset) const { return m_end[size_t(offset)]; }

private:
    std::vector<qint64> m_end;
};

// Walks an image that passed bank2StructureError and collects lines and problems in m_r. It keeps
// a reference to the bytes, which must outlive it, and is meant for one run, since a second would
// append to the first one's result.
class Bank2Dump
{
public:
    Bank2Dump(const QByteArray &b, const Bank2Header &h) : m_b(b), m_h(h), m_ends(b) {}
    ImageDumpResult run();

private:
    // Signed 64-bit, so an address below the load address becomes a negative offset that the
    // checks can refuse, instead of wrapping to a large one.
    qint64 offsetOf(quint32 address) const { return qint64(address) - kBank2LoadAddress; }
    QString range() const
    {
        // The upper address belongs to the last byte, hence the minus one.
        return QStringLiteral("%1-%2").arg(hex(kBank2LoadAddress),
                                           hex(kBank2LoadAddress + quint32(m_b.size()) - 1));
    }
    // A text with a stored length; it must lie within the image.
    bool checkSized(const QString &what, quint32 address, quint32 length);
    // A zero-terminated text; 0 stands for none when optional. Returns the byte count.
    qint64 checkTerminated(const QString &what, quint32 address, bool optional);
    QString addressLine(const QString &what, quint32 address, bool optional);
    void header();
    void knownCertificates();
    void variables();

    const QByteArray &m_b;
    Bank2Header m_h;
    TextEnds m_ends;
    ImageDumpResult m_r;
};

bool Bank2Dump::checkSized(const QString &what, quint32 address, quint32 length)
{
    // The sum is made in 64 bits, so a length of 0xFFFFFFFF cannot wrap back into the image. A
    // length of 0 is accepted even right at the end.
    const qint64 offset = offsetOf(address);
    if (offset >= 0 && offset + qint64(length) <= m_b.size())
        return true;
    m_r.problems << tx(CompilerText::SizedOutside, {what, hex(address), QString::number(length), range()});
    return false;
}

// Records a problem and returns -1 when the text is not wholly inside. The result 0 stands both
// for an absent optional text and for an empty one, so a caller that must tell them apart looks at
// the address.
qint64 Bank2Dump::checkTerminated(const QString &what, quint32 address, bool optional)
{
    if (optional && address == 0)
        return 0;
    const qint64 offset = offsetOf(address);
    if (offset < 0 || offset > m_b.size()) {
        m_r.problems << tx(CompilerText::TextOutside, {what, hex(address), range()});
        return -1;
    }
    const qint64 end = m_ends.endOf(offset);
    // A last empty text may start right at the end of the image.
    if (end == m_b.size() && offset != m_b.size()) {
        // The text began inside the image but met no zero before its end.
        m_r.problems << tx(CompilerText::PastImageEnd, {what, hex(address)});
        return -1;
    }
    // The zero itself is not counted: "abc" with its zero gives 3.
    return end - offset;
}

// Words the outcome of checkTerminated for a header line. The check is also what records the
// problem, so a bad address appears both in the line and in problems.
QString Bank2Dump::addressLine(const QString &what, quint32 address, bool optional)
{
    const qint64 bytes = checkTerminated(what, address, optional);
    if (optional && address == 0)
        return tx(CompilerText::NoAddress);
    if (bytes < 0)
        return tx(CompilerText::AddressOutside, {hex(address)});
    return tx(CompilerText::AddressBytes, {hex(address), QString::number(bytes)});
}

void Bank2Dump::header()
{
    const qint64 h = kHeader;
    // Offsets are passed relative to the header and printed as offsets in the file.
    auto field = [&](int offset, const QString &label, const QString &value) {
        m_r.lines << QStringLiteral("%1  %2: %3").arg(offsetLabel(int(h + offset)), label, value);
    };
    // The length sits in the four bytes after its address. The line is written even when the check
    // fails, so the stored numbers stay visible next to the reported problem.
    auto sized = [&](int offset, const QString &label) {
        const quint32 address = le32(m_b, h + offset);
        const quint32 length = le32(m_b, h + offset + 4);
        checkSized(label, address, length);
        field(offset, label, tx(CompilerText::AddressLength, {hex(address), QString::number(length)}));
    };
    m_r.lines << tx(CompilerText::Header, {hex(kBank2HeaderAddress)});
    field(0, QStringLiteral("IEC 61850 port"), QString::number(le(m_b, h, 2)));
    // The fields are packed: the port takes bytes 0 and 1, this one bytes 2 to 5. Reading byte by
    // byte, as le does, needs no alignment.
    field(2, QStringLiteral("TLS enable"), QString::number(le32(m_b, h + 2)));
    sized(6, QStringLiteral("server key"));
    // Secrets: only where they lie and how long they are, never their text.
    field(14, QStringLiteral("server key password"),
          addressLine(QStringLiteral("server key password"), le32(m_b, h + 14), true));
    sized(18, QStringLiteral("server certificate"));
    sized(26, QStringLiteral("root certificate"));
    field(34, QStringLiteral("known certificates"), QString::number(m_h.K));
    field(38, QStringLiteral("known certificate table"), hex(le32(m_b, h + 38)));
    field(42, QStringLiteral("IEC 61850 password"),
          addressLine(QStringLiteral("IEC 61850 password"), le32(m_b, h + 42), true));
    field(46, QStringLiteral("variables"), QString::number(m_h.V));
    field(50, QStringLiteral("variable table"), hex(le32(m_b, h + 50)));
}

void Bank2Dump::knownCertificates()
{
    // The table can be taken from its fixed place because bank2StructureError has compared the
    // stored table address with it.
    const qint64 table = kHeader + kBank2HeaderSize;
    for (quint32 i = 0; i < m_h.K; ++i) {
        const quint32 address = le32(m_b, table + 8 * qint64(i));
        const quint32 length = le32(m_b, table + 8 * qint64(i) + 4);
        const QString what = QStringLiteral("known certificate %1").arg(i + 1);
        QString firstLine;
        if (checkSized(what, address, length)) {
            // Copies only the start, so many entries pointing at one long text stay cheap. The 80
            // characters shown need at most 240 bytes of UTF-8. An entry that failed the check
            // keeps an empty first line.
            QByteArray text = m_b.mid(offsetOf(address), qMin<qint64>(length, 256));
            const qsizetype lineEnd = text.indexOf('\n');
            // Without a line feed the whole excerpt counts as the first line.
            text.truncate(lineEnd < 0 ? text.size() : lineEnd);
            firstLine = decodeUtf8(text).remove(u'\r');
        }
        m_r.lines << tx(CompilerText::KnownLine,
                        {what, hex(address), QString::number(length), quoted(firstLine, 80)});
    }
}

// The shortest text that reads back as the same float, so that two factors the device
// tells apart never print alike; -0 keeps its sign.
QString factorText(float factor)
{
    // The shortest form of a float fits easily, so the error code is not looked at. to_chars
    // writes no closing zero, which is why the length is passed on below.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, factor, std::chars_format::general).ptr;
    return QString::fromLatin1(buffer, end - buffer);
}

QString typeName(quint32 type)
{
    return named(type, {{2, CompilerText::Digital}, {4, CompilerText::Integer}, {6, CompilerText::Float}});
}

QString operationName(quint32 operation)
{
    return named(
        operation,
        {{0, CompilerText::OperationNone}, {1, CompilerText::IntToFloat}, {2, CompilerText::FloatToInt}});
}

void Bank2Dump::variables()
{
    // The variable entries follow K certificate entries of 8 bytes each.
    const qint64 table = kHeader + kBank2HeaderSize + 8 * qint64(m_h.K);
    for (quint32 i = 0; i < m_h.V; ++i) {
        const qint64 r = table + 32 * qint64(i);
        const QString what = QStringLiteral("variable %1 name").arg(i + 1);
        const quint32 nameAddress = le32(m_b, r);
        // A name is not optional: address 0 is checked like every other address and not read as
        // none.
        const qint64 bytes = checkTerminated(what, nameAddress, false);
        // One byte more than is shown tells quoted that the name goes on: a name of 200 bytes is
        // read as 81 characters and printed as 80 with dots, while one of exactly 80 gets no dots.
        const QString name = bytes < 0
                                 ? tx(CompilerText::OutsideImage)
                                 : quoted(byteText(m_b, offsetOf(nameAddress), qMin<qint64>(bytes, 81)), 80);
        const quint32 bits = le32(m_b, r + 24);
        // The four bytes are the float's bit pattern, not a number to convert: 0x3F800000 stands
        // for 1.
        float factor;
        std::memcpy(&factor, &bits, sizeof factor);
        // Bits 0 and 1 are also spelled out as yes or no; the hex value shows the others. 0x0003
        // sets both.
        const quint32 options = le(m_b, r + 30, 2);
        // One pass: text from the file never passes through a placeholder again.
        m_r.lines << tx(CompilerText::VariableLine,
                        {QString::number(i + 1), hex(nameAddress), typeName(le32(m_b, r + 4)),
                         QString::number(le32(m_b, r + 8)), QString::number(le32(m_b, r + 12)),
                         QString::number(le32(m_b, r + 16)),
                         named(le32(m_b, r + 20), {{0, CompilerText::No}, {1, CompilerText::Yes}}),
                         factorText(factor), operationName(le(m_b, r + 28, 2)), hex(options, 4),
                         yesNo(options & 1), yesNo(options & 2), name});
    }
}

// The closing line depends on problems, so it has to come after the three parts that fill it. As
// with bank 1, problems do not clear ok.
ImageDumpResult Bank2Dump::run()
{
    m_r.ok = true;
    m_r.kind = ImageKind::Bank2;
    m_r.lines << tx(CompilerText::Bank2Image, {QString::number(m_b.size()), range()});
    m_r.lines << tx(CompilerText::NtpLine, {quoted(byteText(m_b, 0, kLeadInSize), kLeadInSize)});
    header();
    knownCertificates();
    variables();
    m_r.lines << (m_r.problems.isEmpty()
                      ? tx(CompilerText::AddressesInside)
                      : tx(CompilerText::AddressProblems, {QString::number(m_r.problems.size())}));
    return m_r;
}

} // namespace

// Bytes that fit only bank 1 are bank 1 even with a wrong checksum, which lets the dump report the
// mismatch. The sum is consulted only when the bytes fit both layouts.
ImageKind imageKind(const QByteArray &bytes)
{
    Bank2Header h;
    const bool bank1 = looksLikeBank1(bytes);
    const bool bank2 = bank2StructureError(bytes, h).isEmpty();
    // A 2048-byte bank 2 may carry 0x80400 at 0x5E8 by chance: the checksum decides.
    if (bank1 && (!bank2 || le32(bytes, Bank1::Checksum) == byteSum(bytes, Bank1::Checksum)))
        return ImageKind::Bank1;
    return bank2 ? ImageKind::Bank2 : ImageKind::Unknown;
}

ImageDumpResult dumpImage(const QByteArray &bytes)
{
    // Checked here as well as in imageKind, because the dump needs the counts and the failure text
    // below needs the reason.
    Bank2Header h;
    const QString bank2Error = bank2StructureError(bytes, h);
    switch (imageKind(bytes)) {
    case ImageKind::Bank1:
        return dumpBank1(bytes);
    case ImageKind::Bank2:
        return Bank2Dump(bytes, h).run();
    case ImageKind::Unknown:
        break;
    }
    ImageDumpResult r;
    r.error = tx(CompilerText::NotAnImage, {QString::number(Bank1::Size), hex(kBank2HeaderAddress),
                                            bank2Error, QString::number(bytes.size())});
    return r;
}

ImageDumpResult dumpImageFile(const QString &path)
{
    ImageDumpResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    // The extra byte tells a file that is too large from one of exactly 524288 bytes, without
    // loading the rest of a huge file.
    const QByteArray bytes = f.read(kBank2Limit + 1);
    // A failed read may return fewer bytes, which would otherwise be decoded as a short image.
    if (f.error() != QFileDevice::NoError) {
        r.error = f.errorString();
        return r;
    }
    if (bytes.size() > kBank2Limit) {
        r.error = tx(CompilerText::TooLargeFile, {QString::number(kBank2Limit)});
        return r;
    }
    return dumpImage(bytes);
}

namespace {

// A stretch of an image the decoder can name.
struct Region
{
    qint64 offset;
    qint64 size;
    QString label;
    const Bank1::Field *field = nullptr; // bank 1: how to decode it
    // How people read the label; without an index, the device's field of that label.
    Message shown = {};
};

QList<Region> bank1Regions()
{
    QList<Region> regions;
    // The region keeps a pointer into the static field table, through which compareImages later
    // decodes the values.
    for (const Bank1::Field &f : Bank1::Fields)
        regions.append({f.offset, f.width, QLatin1String(f.label), &f});
    // The checksum has no field entry, so a difference there is placed but shown without values.
    regions.append({Bank1::Checksum, 4, QStringLiteral("checksum"), nullptr, {CompilerText::Checksum, {}}});
    return regions;
}

// A fixed field of bank 2's header or of a table entry.
struct Slot
{
    // Relative to the start of the header or of the entry, not of the image.
    int offset;
    int size;
    const char *label;
    // A slot that keeps -1 gets its name through deviceFieldLabel instead.
    int text = -1;
};

// Lists what lies where in this particular image, texts included, by following its stored
// addresses. Order matters: regionAt takes the first match, so bytes claimed twice, such as a text
// shared by two addresses, carry the name added first.
QList<Region> bank2Regions(const QByteArray &b)
{
    const qint64 h = kHeader;
    QList<Region> regions{{0, kLeadInSize, QStringLiteral("NTP server text")}};
    using namespace CompilerText;
    const Slot header[] = {{0, 2, "IEC 61850 port"},
                           {2, 4, "TLS enable"},
                           {6, 4, "server key address", ServerKeyAddress},
                           {10, 4, "server key length", ServerKeyLength},
                           {14, 4, "server key password address", ServerKeyPasswordAddress},
                           {18, 4, "server certificate address", ServerCertificateAddress},
                           {22, 4, "server certificate length", ServerCertificateLength},
                           {26, 4, "root certificate address", RootCertificateAddress},
                           {30, 4, "root certificate length", RootCertificateLength},
                           {34, 4, "known certificate count", KnownCertificateCount},
                           {38, 4, "known certificate table address", KnownCertificateTableAddress},
                           {42, 4, "IEC 61850 password address", PasswordAddress},
                           {46, 4, "variable count", VariableCount},
                           {50, 4, "variable table address", VariableTableField}};
    for (const auto &f : header)
        regions.append({h + f.offset, f.size, QLatin1String(f.label), nullptr, {f.text, {}}});
    // An address below the load address, as an absent text may have, gets no region, since its
    // offset would be negative. A stored length may reach past the end; lookups ask only for
    // offsets inside the image.
    const auto text = [&](quint32 address, qint64 size, const QString &label, const Message &shown = {}) {
        if (address >= kBank2LoadAddress)
            regions.append({qint64(address) - kBank2LoadAddress, size, label, nullptr, shown});
    };
    // A zero-terminated text: to its zero, the zero included.
    const auto terminated = [&](quint32 address, const QString &label, const Message &shown = {}) {
        const qint64 start = qint64(address) - kBank2LoadAddress;
        // For "abc" at offset 100 the zero is at 103 and the region covers 4 bytes. If the start
        // is outside or no zero follows, the region is a single byte.
        const qsizetype zero = start >= 0 && start < b.size() ? b.indexOf('\0', start) : -1;
        text(address, zero < 0 ? 1 : zero - start + 1, label, shown);
    };
    text(le32(b, h + 6), le32(b, h + 10), QStringLiteral("server key"));
    terminated(le32(b, h + 14), QStringLiteral("server key password"));
    text(le32(b, h + 18), le32(b, h + 22), QStringLiteral("server certificate"));
    text(le32(b, h + 26), le32(b, h + 30), QStringLiteral("root certificate"));
    terminated(le32(b, h + 42), QStringLiteral("IEC 61850 password"));
    // The counts come from the image: no more entries than the lists can hold, so a
    // hostile count cannot make the lookup slow.
    const qint64 certTable = h + kBank2HeaderSize;
    const quint32 k = qMin<quint32>(le32(b, h + 34), kKnownCertRows);
    for (quint32 i = 0; i < k; ++i) {
        const QString n = QString::number(i + 1);
        regions.append({certTable + 8 * i,
                        4,
                        QStringLiteral("known certificate %1 address").arg(n),
                        nullptr,
                        {KnownCertificateAddress, {n}}});
        regions.append({certTable + 8 * i + 4,
                        4,
                        QStringLiteral("known certificate %1 length").arg(n),
                        nullptr,
                        {KnownCertificateLength, {n}}});
        text(le32(b, certTable + 8 * i), le32(b, certTable + 8 * i + 4),
             QStringLiteral("known certificate %1").arg(n), {DeviceKnownCertificate, {n}});
    }
    // The variable table's place follows from the number of certificate entries, as in
    // bank2StructureError.
    const qint64 varTable = certTable + 8 * qint64(k);
    const quint32 v = qMin<quint32>(le32(b, h + 46), kVariableRows);
    // The nine slots cover all 32 bytes of an entry without a gap, so a change anywhere in one can
    // be named.
    const Slot variable[] = {{0, 4, "name address", NameAddress}, {4, 4, "type", EntryType},
                             {8, 4, "position", EntryPosition},   {12, 4, "start bit", EntryStartBit},
                             {16, 4, "length", EntryLength},      {20, 4, "read-only", EntryReadOnly},
                             {24, 4, "factor", EntryFactor},      {28, 2, "operation", EntryOperation},
                             {30, 2, "options", Options}};
    for (quint32 i = 0; i < v; ++i) {
        const QString n = QString::number(i + 1);
        const QString prefix = QStringLiteral("variable %1 ").arg(n);
        for (const auto &f : variable)
            regions.append({varTable + 32 * i + f.offset,
                            f.size,
                            prefix + QLatin1String(f.label),
                            nullptr,
                            {VariableField, {n, tx(f.text)}}});
        // The name has two regions: its address inside the entry, and here the text that address
        // leads to.
        terminated(le32(b, varTable + 32 * i), prefix + QStringLiteral("name"),
                   {VariableField, {n, tx(Name)}});
    }
    return regions;
}

// The first region holding offset, or null for bytes no field names.
const Region *regionAt(const QList<Region> &regions, qint64 offset)
{
    for (const Region &r : regions)
        if (offset >= r.offset && offset < r.offset + r.size)
            return &r;
    return nullptr;
}

// The field as the user's language names it: the places of an image comparison are read by people.
QString labelOf(const Region *r)
{
    // No region means that none of the listed fields or texts claims the byte.
    if (!r)
        return tx(CompilerText::UnusedBytes);
    return r->shown.index >= 0 ? tx(r->shown) : deviceFieldLabel(activeTexts(), r->label);
}

} // namespace

quint32 imageNumber(const QByteArray &bytes, qint64 offset, int width)
{
    return le(bytes, offset, width);
}

QString imageByteText(const QByteArray &bytes, qint64 offset, qint64 maxBytes)
{
    return byteText(bytes, offset, maxBytes);
}

QString bank1FieldText(const QByteArray &bank1, const Bank1::Field &f)
{
    // Texts bare: a difference's line quotes every value.
    return f.format == Format::Text ? byteText(bank1, f.offset, f.width) : bank1Value(bank1, f);
}

QString variableTypeText(quint32 type)
{
    return typeName(type);
}

QString variableOperationText(quint32 operation)
{
    return operationName(operation);
}

// Compares byte by byte up to the shorter size; a difference in size gets an entry of its own, and
// the surplus bytes are not looked at. Both images must be of one kind, because a alone decides
// which regions are used. Anything that is not bank 1 is treated as bank 2.
QList<Difference> compareImages(const QString &file, const QByteArray &a, const QByteArray &b)
{
    QList<Difference> out;
    if (a.size() != b.size())
        out.append({file, QStringLiteral("size"), Difference::Kind::Changed,
                    tx(CompilerText::SizeBytes, {QString::number(a.size())}),
                    tx(CompilerText::SizeBytes, {QString::number(b.size())})});
    const bool bank1 = imageKind(a) == ImageKind::Bank1;
    // Each bank 2 image needs its own list, because its tables and texts shift with the counts and
    // lengths it holds.
    const QList<Region> regionsA = bank1 ? bank1Regions() : bank2Regions(a);
    const QList<Region> regionsB = bank1 ? bank1Regions() : bank2Regions(b);
    const qint64 common = qMin(a.size(), b.size());
    qint64 i = 0;
    while (i < common) {
        if (a[i] == b[i]) {
            ++i;
            continue;
        }
        // One line per field: the run of differing bytes within it.
        const Region *region = regionAt(regionsA, i);
        // If a field covers offsets 10 to 13 and differs at 10 and 12, the run is 10 to 12: count
        // is 3, the equal byte at 11 included, and the search goes on at 13. Regions are compared
        // by pointer, so neighbouring bytes that no region names also form one run.
        qint64 last = i;
        for (qint64 j = i + 1; j < common && regionAt(regionsA, j) == region; ++j)
            if (a[j] != b[j])
                last = j;
        const qint64 count = last - i + 1;
        const QString place = tx(count == 1 ? CompilerText::RegionByte : CompilerText::RegionBytes,
                                 {labelOf(region), offsetLabel(i), QString::number(count)});
        Difference d{file, place, Difference::Kind::Changed, {}, {}, true};
        if (region && region->field) {
            // The whole field is decoded on both sides, even if only one of its bytes differs.
            d.before = bank1FieldText(a, *region->field);
            d.after = bank1FieldText(b, *region->field);
            d.withoutValues = false;
        } else if (const QString now = labelOf(regionAt(regionsB, i)); now != labelOf(region)) {
            // The same offset belongs to something else in b, for instance after an added variable
            // moved the texts, so the place names both.
            d.where = tx(CompilerText::RegionNow, {d.where, now});
        }
        out.append(d);
        i = last + 1;
    }
    return out;
}

// Both configurations are compiled before anything is compared, a first; if both fail, the caller
// sees a's error. Bank 1's differences come before bank 2's in the list.
Result<QList<Difference>> compareCompiledImages(const Configuration &a, const Configuration &b)
{
    CompiledImages images[2];
    const Configuration *c[2] = {&a, &b};
    for (int i = 0; i < 2; ++i)
        if (const FileResult r = Compile_Images(*c[i], images[i]); !r.ok)
            return Result<QList<Difference>>::failure(r.error);
    return Result<QList<Difference>>::success(
        compareImages(QStringLiteral("bank1.bin"), images[0].bank1, images[1].bank1)
        + compareImages(QStringLiteral("bank2.bin"), images[0].bank2, images[1].bank2));
}
