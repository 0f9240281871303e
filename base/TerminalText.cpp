#include "base/TerminalText.h"

#include <utility>

namespace {

QString hexEscape(char32_t c)
{
    const auto [prefix, digits] = c < 0x100     ? std::pair{"\\x", 2}
                                  : c < 0x10000 ? std::pair{"\\u", 4}
                                                : std::pair{"\\U", 8};
    return QLatin1String(prefix) + QString::number(c, 16).rightJustified(digits, u'0');
}

// What prints nothing yet may steer the terminal or the line: controls, format
// characters (the direction overrides among them), separators, lone surrogates.
bool invisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString terminalText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A high surrogate without its low half stays single, so its category is surrogate and it
        // is escaped.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (invisible(c))
            out += hexEscape(c);
        else
            out += pair ? text.mid(i, 2) : QString(text[i]);
        // The low half is already written; visiting it again would escape it as a lone surrogate.
        if (pair)
            ++i;
    }
    return out;
}

QString elidedInput(const QString &text)
{
    qsizetype end = qMin(text.size(), kInputShownLength);
    for (qsizetype i = 0; i < end; ++i)
        if (text[i] == u'\n' || text[i] == u'\r')
            end = i;
    if (end == text.size())
        return text;
    if (end == kInputShownLength) {
        --end; // room for the mark
        if (text[end - 1].isHighSurrogate()) // never half a character
            --end;
    }
    return text.left(end) + u'…';
}

QString quotedInput(const QString &text)
{
    return u'"' + elidedInput(text) + u'"';
}
