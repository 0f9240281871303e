#include "base/TextRules.h"

#include "base/BaseTexts.h"
#include "base/TerminalText.h"

#include <QStringDecoder>
#include <QStringList>

#include <bit>
#include <cstring>

QString trimLow(const QString &text)
{
    const QStringView t = trimLow(QStringView(text));
    // Equal sizes mean nothing was cut, so the original string is returned without building a new
    // one.
    return t.size() == text.size() ? text : t.toString();
}

QStringView trimLow(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    // In an all-blank text the first loop has moved begin up to end, so this one does not run and
    // the result is empty.
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

bool isBlankLow(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}

bool isXmlForbidden(char32_t c)
{
    if (c < 0x20)
        return c != '\t' && c != '\n' && c != '\r';
    if (c >= 0xD800 && c <= 0xDFFF)
        return true;
    return c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF;
}

namespace {

// Walks the text as code points; a lone surrogate comes out as itself.
template<typename F>
void forEachCodePoint(const QString &text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // The callback gets the code point, its index and its length in UTF-16 units, so a
            // caller can copy the exact piece.
            f(QChar::surrogateToUcs4(c, text.at(i + 1)), i, 2);
            ++i;
        } else {
            f(char32_t(c.unicode()), i, 1);
        }
    }
}

} // namespace

QString withoutXmlForbidden(const QString &text)
{
    if (!hasXmlForbidden(text))
        return text;
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c, qsizetype at, qsizetype n) {
        if (!isXmlForbidden(c))
            out.append(text.mid(at, n));
    });
    return out;
}

bool hasXmlForbidden(const QString &text)
{
    bool found = false;
    forEachCodePoint(text, [&](char32_t c, qsizetype, qsizetype) { found = found || isXmlForbidden(c); });
    return found;
}

QString decodeUtf8(QByteArrayView utf8)
{
    if (utf8.size() < 3 || std::memcmp(utf8.data(), "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(utf8); // the fast path, for all other texts
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

bool readInteger(const QString &text, qint32 &value)
{
    bool ok = false;
    const int v = trimLow(text).toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

std::optional<quint8> addressOctet(const QString &text)
{
    qint32 value = 0;
    if (!readInteger(text, value))
        return std::nullopt;
    return quint8(value & 0xFF);
}

bool parseIpv4(const QString &text, quint32 *value)
{
    // Checked before splitting: an address is short, an input may not be.
    if (text.size() > 15)
        return false;
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    quint32 v = 0;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.size() > 3)
            return false;
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return false;
        const int octet = p.toInt();
        if (octet > 255)
            return false;
        v = (v << 8) | quint32(octet);
    }
    if (value)
        *value = v;
    return true;
}

QString ipv4Text(quint32 v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 255).arg((v >> 8) & 255).arg(v & 255);
}

std::optional<Ipv4Network> ipv4Network(quint32 address, quint32 mask)
{
    const int prefix = std::popcount(mask);
    const quint32 contiguous = prefix == 0 ? 0 : ~quint32(0) << (32 - prefix);
    if (mask != contiguous || prefix > 30)
        return std::nullopt;
    return Ipv4Network{address & mask, prefix};
}

namespace {

// Why no device can have this address, as a message index, when it is one of the ranges
// no host has; 0 otherwise.
int notHostReason(quint32 a)
{
    if (a == 0xFFFFFFFF)
        return BaseText::BroadcastAddress;
    if (a >> 24 == 0)
        return BaseText::ThisNetwork;
    if (a >> 28 == 0xE)
        return BaseText::Multicast;
    if (a >> 28 == 0xF)
        return BaseText::Reserved;
    return 0;
}

} // namespace

QString deviceAddressError(const QString &text, std::optional<Ipv4Network> subnet)
{
    quint32 a = 0;
    if (!parseIpv4(text, &a))
        return baseText(BaseText::NotIpv4, {quotedInput(text)});
    if (const int why = notHostReason(a))
        return baseText(why, {ipv4Text(a)});
    if (!subnet)
        return {};
    const quint32 host = subnet->prefix == 0 ? ~quint32(0) : ~(~quint32(0) << (32 - subnet->prefix));
    if ((a & ~host) != subnet->address || ((a & host) != 0 && (a & host) != host))
        return {};
    return baseText((a & host) == 0 ? BaseText::SubnetNetwork : BaseText::SubnetBroadcast,
                    {ipv4Text(a), ipv4Text(subnet->address), QString::number(subnet->prefix)});
}

namespace {

qsizetype digitsEnd(QStringView s, qsizetype i)
{
    while (i < s.size() && s[i].isDigit())
        ++i;
    return i;
}

// Two runs of digits by their value: without leading zeros, the longer is the larger.
int compareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

int compareAsRead(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype iEnd = digitsEnd(a, i), jEnd = digitsEnd(b, j);
            if (const int c = compareNumbers(a.sliced(i, iEnd - i), b.sliced(j, jEnd - j)); c != 0)
                return c;
            i = iEnd;
            j = jEnd;
            continue;
        }
        const char32_t ca = a[i].toCaseFolded().unicode(), cb = b[j].toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    const qsizetype restA = a.size() - i, restB = b.size() - j;
    return restA == restB ? 0 : restA < restB ? -1 : 1;
}
