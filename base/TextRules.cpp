#include "base/TextRules.h"

#include <QStringDecoder>

#include <cstring>

QString trimLow(const QString &text)
{
    const QStringView t = trimLow(QStringView(text));
    return t.size() == text.size() ? text : t.toString();
}

QStringView trimLow(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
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
