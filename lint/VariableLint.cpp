#include "lint/VariableLint.h"

#include "compiler/Bytes.h"
#include "base/TextRules.h"
#include "core/VariableList.h"

#include <algorithm>

namespace {

const QString kFile = QStringLiteral("IEC61850_Variables.xml");
constexpr quint32 kDigital = 2;
constexpr quint32 kFloat = 6;

QString typeName(quint32 dataType)
{
    return dataType == kFloat ? QStringLiteral("Float")
           : dataType == kDigital ? QStringLiteral("Digital (Bit)")
                                  : QStringLiteral("Int");
}

QString bytesText(qint64 first, qint64 last)
{
    return first == last ? QStringLiteral("byte %1").arg(first)
                         : QStringLiteral("bytes %1 to %2").arg(first).arg(last);
}

// The shared part of two variables, as text; empty when they share no bit.
QString sharedPart(const TIEC61850_Var &a, const TIEC61850_Var &b)
{
    const qint64 first = qMax(firstByte(a), firstByte(b));
    // Bytes past the end are reported as such, not as shared.
    const qint64 end = std::min({firstByte(a) + byteCount(a), firstByte(b) + byteCount(b), qint64(NByte_IN)});
    if (first >= end || (bitMask(a) & bitMask(b)) == 0)
        return {};
    if (a.Data_Type == kDigital && b.Data_Type == kDigital)
        return QStringLiteral("bit %1 of byte %2").arg(a.Start_Bit).arg(first);
    return bytesText(first, end - 1);
}

void checkOne(const LintVariable &v, QList<LintFinding> &out)
{
    const QString where = QStringLiteral("row %1").arg(v.row);
    auto add = [&](LintSeverity s, const QString &text) { out.append({s, kFile, where, text}); };
    const TIEC61850_Var &x = v.value;
    const qint64 past = firstByte(x) + byteCount(x) - NByte_IN;
    if (past > 0)
        add(LintSeverity::Serious,
            QStringLiteral("Position %1 with Length %2 runs %3 byte%4 past the end of the %5-byte data array")
                .arg(x.Position).arg(x.Length).arg(past).arg(past == 1 ? "" : "s").arg(NByte_IN));
    if (x.Data_Type == kFloat && x.Length != 4)
        add(LintSeverity::Warning, QStringLiteral("a Float has Length 4, not %1").arg(x.Length));
    qint32 length = 0;
    if (x.Data_Type == kDigital && v.length && !(readInteger(*v.length, length) && length == 1))
        add(LintSeverity::Warning,
            QStringLiteral("Length \"%1\" on a Digital (Bit) row: the compiler uses 1").arg(*v.length));
    if (x.Data_Type != kDigital && v.startBit && !trimLow(*v.startBit).isEmpty())
        add(LintSeverity::Warning, QStringLiteral("Start Bit %1 on a %2 row is not used")
                                       .arg(trimLow(*v.startBit), typeName(x.Data_Type)));
    if (x.Multiplication_Factor == 0.0f)
        add(LintSeverity::Warning, QStringLiteral("Molt. Factor 0 makes every value 0"));
}

// Each pair once, reported at the later row.
void checkPairs(const QList<LintVariable> &vs, int j, QList<LintFinding> &out)
{
    const QString where = QStringLiteral("row %1").arg(vs[j].row);
    for (int i = 0; i < j; ++i) {
        const QString shared = sharedPart(vs[i].value, vs[j].value);
        if (!shared.isEmpty())
            out.append({LintSeverity::Serious, kFile, where,
                        QStringLiteral("shares %1 with row %2 (%3)").arg(shared).arg(vs[i].row).arg(vs[i].value.Name)});
    }
    for (int i = 0; i < j; ++i) {
        if (vs[i].value.Name == vs[j].value.Name) {
            out.append({LintSeverity::Serious, kFile, where,
                        QStringLiteral("the same Name as row %1 (%2)").arg(vs[i].row).arg(vs[j].value.Name)});
            break;
        }
    }
}

} // namespace

FileResult readLintVariables(const QString &path, QList<LintVariable> &variables)
{
    variables.clear();
    TIEC61850 model;
    QList<int> rows;
    if (const FileResult r = Read_Variables(path, model, &rows); !r.ok)
        return r;
    QList<TIEC61850_Var_Row> texts;
    if (const FileResult r = loadVariableList(path, texts); !r.ok)
        return r;
    for (int n = 0; n < model.Variables.size(); ++n) {
        LintVariable v{rows[n], model.Variables[n], std::nullopt, std::nullopt};
        if (rows[n] <= texts.size()) {
            v.length = texts[rows[n] - 1].Length;
            v.startBit = texts[rows[n] - 1].StartBit;
        }
        variables.append(v);
    }
    return FileResult::success();
}

qint64 firstByte(const TIEC61850_Var &v)
{
    return v.Position;
}

qint64 byteCount(const TIEC61850_Var &v)
{
    return v.Length;
}

quint8 bitMask(const TIEC61850_Var &v)
{
    // A Start Bit above 7 names no single bit; the whole byte is the safe reading.
    return v.Data_Type == kDigital && v.Start_Bit < 8 ? quint8(1u << v.Start_Bit) : quint8(0xFF);
}

QList<LintFinding> lintVariables(const QList<LintVariable> &variables)
{
    QList<LintFinding> out;
    for (int j = 0; j < variables.size(); ++j) {
        checkOne(variables[j], out);
        checkPairs(variables, j, out);
    }
    return out;
}
