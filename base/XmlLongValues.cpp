#include "base/XmlLongValues.h"

#include <array>
#include <cstring>

namespace {

// Shorter values are not worth the detour.
constexpr qsizetype kLongValue = 256;

// Bytes that stand for themselves in a plain value: printable ASCII but '<' and '&'
// (the quote that ends the value cannot occur in it).
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0x20; c < 0x7F; ++c)
        t[c] = c != '<' && c != '&';
    return t;
}();

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Writes c at out, returns the byte behind it.
char *putUtf8(char *out, char32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

int digitValue(char c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The reference in rest (the bytes after '&'): writes what it stands for at out and
// returns the bytes it spans up to its ';', or 0 for anything but a predefined entity or
// a reference to a character XML allows. What it writes is never longer than it spans.
qsizetype putReference(QByteArrayView rest, char *&out)
{
    if (rest.startsWith('#')) {
        const bool hex = rest.size() > 1 && rest[1] == 'x';
        const qsizetype first = hex ? 2 : 1;
        qsizetype i = first;
        char32_t code = 0;
        for (int d; i < rest.size() && i - first < 8 && (d = digitValue(rest[i], hex)) >= 0; ++i)
            code = code * (hex ? 16 : 10) + char32_t(d);
        if (i == first || i >= rest.size() || rest[i] != ';' || !isXmlChar(code))
            return 0;
        out = putUtf8(out, code);
        return i + 1;
    }
    static const std::pair<QByteArrayView, char> named[] = {
        {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
    for (const auto &[name, c] : named)
        if (rest.startsWith(name)) {
            *out++ = c;
            return name.size();
        }
    return 0;
}

// The name of the attribute whose value opens with the quote at quote, in a start tag
// beginning at tagStart: `S Name S? = S?` before it; false for any other form.
bool attributeName(QByteArrayView doc, qsizetype tagStart, qsizetype quote, QByteArray &name)
{
    qsizetype k = quote - 1;
    while (k > tagStart && isBlank(doc[k]))
        --k;
    if (k <= tagStart || doc[k] != '=')
        return false;
    --k;
    while (k > tagStart && isBlank(doc[k]))
        --k;
    const qsizetype end = k + 1;
    while (k > tagStart && !isBlank(doc[k]) && !std::strchr("=\"'<>/", doc[k]))
        --k;
    if (k == end - 1 || !isBlank(doc[k]))
        return false;
    name = doc.sliced(k + 1, end - k - 1).toByteArray();
    return true;
}

class Shortener
{
public:
    Shortener(QByteArrayView doc, ShortenedDocument &out) : m_doc(doc), m_out(out) {}

    bool run()
    {
        qsizetype i = m_doc.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        // Only a document that Expat reads as UTF-8 from its first bytes: no
        // declaration (which may name another encoding), no UTF-16.
        if (i + 1 >= m_doc.size() || m_doc[i] != '<' || m_doc[i + 1] == '?' || m_doc[i + 1] == '\0')
            return false;
        while (i >= 0) {
            const qsizetype lt = m_doc.indexOf('<', i);
            if (lt < 0)
                break;
            const QByteArrayView rest = m_doc.sliced(lt + 1);
            if (rest.startsWith("!--"))
                i = past(lt + 4, "-->");
            else if (rest.startsWith("![CDATA["))
                i = past(lt + 9, "]]>");
            else if (rest.startsWith('!'))
                return false; // a document type, or no XML at all
            else if (rest.startsWith('?'))
                i = past(lt + 2, "?>");
            else if (rest.startsWith('/'))
                i = past(lt + 2, ">");
            else
                i = startTag(lt);
        }
        if (i < 0 || m_out.values.empty())
            return false;
        m_out.bytes.append(m_doc.sliced(m_copied));
        return true;
    }

private:
    qsizetype past(qsizetype from, QByteArrayView end) const
    {
        const qsizetype at = m_doc.indexOf(end, from);
        return at < 0 ? -1 : at + end.size();
    }

    // The start tag at lt, up to its '>': returns the offset behind it, -1 when it has none.
    qsizetype startTag(qsizetype lt)
    {
        const qsizetype tag = lt - m_removed;
        for (qsizetype k = lt + 1; k < m_doc.size(); ++k) {
            const char c = m_doc[k];
            if (c == '>')
                return k + 1;
            if (c == '<')
                return -1;
            if (c != '"' && c != '\'')
                continue;
            const qsizetype close = m_doc.indexOf(c, k + 1);
            if (close < 0)
                return -1;
            if (close - k - 1 >= kLongValue)
                takeOut(tag, lt, k, close);
            k = close;
        }
        return -1;
    }

    void takeOut(qsizetype tag, qsizetype lt, qsizetype open, qsizetype close)
    {
        LongValue v;
        v.tag = tag;
        if (!attributeName(m_doc, lt, open, v.name)
            || !decodePlainAttributeValue(m_doc.sliced(open + 1, close - open - 1), v.utf8))
            return;
        m_out.bytes.append(m_doc.sliced(m_copied, open + 1 - m_copied));
        m_removed += close - open - 1;
        m_copied = close;
        m_out.values.push_back(std::move(v));
    }

    QByteArrayView m_doc;
    ShortenedDocument &m_out;
    qsizetype m_copied = 0; // the document's bytes up to here are in m_out.bytes
    qsizetype m_removed = 0;
};

} // namespace

bool decodePlainAttributeValue(QByteArrayView raw, QByteArray &utf8)
{
    // Every form decodes to at most as many bytes as it spans.
    utf8.resize(raw.size());
    char *out = utf8.data();
    const char *s = raw.data();
    const qsizetype n = raw.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype run = i;
        while (run < n && kPlain[uchar(s[run])])
            ++run;
        std::memcpy(out, s + i, size_t(run - i));
        out += run - i;
        i = run;
        if (i == n)
            break;
        // Expat turns every blank into a space, CR LF into one.
        if (s[i] == '\t' || s[i] == '\n') {
            *out++ = ' ';
            ++i;
        } else if (s[i] == '\r') {
            *out++ = ' ';
            i += i + 1 < n && s[i + 1] == '\n' ? 2 : 1;
        } else if (s[i] == '&') {
            const qsizetype length = putReference(raw.sliced(i + 1), out);
            if (!length)
                return false;
            i += 1 + length;
        } else {
            return false;
        }
    }
    utf8.truncate(out - utf8.data());
    return true;
}

bool takeOutLongValues(QByteArrayView document, ShortenedDocument &shortened)
{
    shortened = ShortenedDocument();
    return Shortener(document, shortened).run();
}
