#include "core/Decimal.h"

#include "core/TextRules.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

QChar Get_Decimal_Separator()
{
    const QString point = QLocale().decimalPoint();
    if (!point.isEmpty() && (point[0] == u',' || point[0] == u'.'))
        return point[0];
    return u',';
}

namespace {

// Built once per separator: the compiler reads every factor through here.
const QRegularExpression &numberPattern(QChar separator)
{
    auto build = [](QChar mark) {
        return QRegularExpression(
            QStringLiteral("^\\s*[+-]?(\\d+(\\%1\\d*)?|\\%1\\d+)([eE][+-]?\\d+)?\\s*$").arg(mark));
    };
    static const QRegularExpression point = build(u'.');
    static const QRegularExpression comma = build(u',');
    return separator == u'.' ? point : comma;
}

} // namespace

bool Str_To_Float_Sep(const QString &text, QChar mark, float &value)
{
    value = 1.0f;
    // Only ',' and '.' are separators; anything else would also break the pattern below.
    const QChar separator = mark == u'.' ? u'.' : u',';
    QString s = text;
    // Both marks become the separator, so "2,5" and "2.5" read alike.
    if (separator == u'.')
        s.replace(u',', u'.');
    else
        s.replace(u'.', u',');
    if (!numberPattern(separator).match(s).hasMatch())
        return false;
    s.replace(separator, u'.');
    bool ok = false;
    const double d = trimLow(s).toDouble(&ok);
    if (!ok || !std::isfinite(float(d)))
        return false;
    value = float(d);
    return true;
}
