#include "core/Decimal.h"

#include "base/TextRules.h"

#include <QLocale>

#include <cmath>

QChar Get_Decimal_Separator()
{
    const QString point = QLocale().decimalPoint();
    if (!point.isEmpty() && (point[0] == u',' || point[0] == u'.'))
        return point[0];
    return u',';
}

namespace {

bool isAsciiBlank(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

qsizetype skipDigits(QStringView s, qsizetype i)
{
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        ++i;
    return i;
}

// [blanks] [+-] (digits [. digits] | . digits) [e [+-] digits] [blanks], ASCII only.
// Scanned by hand: a regular expression costs more to build than a whole compile.
bool isDecimalNumber(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isAsciiBlank(s[i]))
        ++i;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    const qsizetype wholeEnd = skipDigits(s, i);
    const bool whole = wholeEnd > i;
    i = wholeEnd;
    if (i < s.size() && s[i] == u'.') {
        const qsizetype fractionEnd = skipDigits(s, i + 1);
        if (!whole && fractionEnd == i + 1)
            return false;
        i = fractionEnd;
    } else if (!whole) {
        return false;
    }
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        const qsizetype exponentEnd = skipDigits(s, i);
        if (exponentEnd == i)
            return false;
        i = exponentEnd;
    }
    while (i < s.size() && isAsciiBlank(s[i]))
        ++i;
    return i == s.size();
}

} // namespace

bool isDecimalText(const QString &text)
{
    QString s = text;
    s.replace(u',', u'.');
    return isDecimalNumber(s);
}

bool Str_To_Float_Sep(const QString &text, QChar mark, float &value)
{
    value = 1.0f;
    // Either mark is the decimal separator, so "2,5" and "2.5" read alike whatever
    // the system's separator; the mark is kept for callers that pass it.
    Q_UNUSED(mark);
    QString s = text;
    s.replace(u',', u'.');
    if (!isDecimalNumber(s))
        return false;
    bool ok = false;
    const QString number = trimLow(s);
    double d = number.toDouble(&ok);
    // A number below the range of a double is refused by the conversion (which
    // gives infinity only for one above it), yet it is a number that rounds to 0.
    if (!ok && !std::isinf(d)) {
        ok = true;
        d = number.startsWith(u'-') ? -0.0 : 0.0;
    }
    if (!ok || !std::isfinite(float(d)))
        return false;
    value = float(d);
    return true;
}
