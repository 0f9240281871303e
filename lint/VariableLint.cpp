/*
 * Turns the variables of a list into findings on their place, length, factor, shared bits and
 * names. A file, a loaded configuration and an editor's rows all pass through an XML document and
 * are then paired with their raw field texts. lintVariables runs a row check, a sharing check and
 * a name check, which put their findings into one slot per variable, so the result follows the
 * list's order whichever check found what. Last, it caps each kind and sums up the rest.
 */
#include "lint/VariableLint.h"

#include "base/Xml.h"

#include "base/TextRules.h"
#include "core/ConfigFile.h"
#include "core/Configuration.h"
#include "core/FindingCodes.h"
#include "core/VariableList.h"
#include "lint/Finding.h"
#include "lint/LintTexts.h"
#include "text/Message.h"

#include <QHash>
#include <QLocale>

#include <iterator>
#include <vector>

namespace {

const QString kFile = QStringLiteral("IEC61850_Variables.xml");
constexpr quint32 kDigital = 2;
constexpr quint32 kFloat = 6;

QString typeName(quint32 dataType)
{
    return dataType == kFloat     ? QStringLiteral("Float")
           : dataType == kDigital ? QStringLiteral("Digital (Bit)")
                                  : QStringLiteral("Int");
}

QString bytesText(RenderText render, qint64 first, qint64 last)
{
    return first == last ? render(LintText::Byte, {QString::number(first)})
                         : render(LintText::Bytes, {QString::number(first), QString::number(last)});
}

// Findings of one kind beyond this many are summed up in one line: a list of
// thousands of rows on one byte must not print millions of lines.
constexpr int kMaxPerKind = 20;

// The order is shared with kKindCode and with the labels from LintText::KindLabels on, both
// reached by a kind's number. The assertions compare only sizes, so a new kind must go to the same
// place in both. Count stays last, since it sizes the arrays.
enum class Kind {
    PastEnd,
    NegativePosition,
    StartBitRange,
    FloatLength,
    DigitalLength,
    UnusedStartBit,
    ZeroFactor,
    Shared,
    SameName,
    Count
};

const char *const kKindCode[] = {
    FindingCode::PastEnd,     FindingCode::NegativePosition, FindingCode::StartBitRange,
    FindingCode::FloatLength, FindingCode::DigitalLength,    FindingCode::UnusedStartBit,
    FindingCode::ZeroFactor,  FindingCode::SharedBits,       FindingCode::SameName};
static_assert(std::size(kKindCode) == size_t(Kind::Count), "each kind has its code");
static_assert(LintText::DeviceName - LintText::KindLabels == int(Kind::Count), "each kind has its label");

LintFinding variableFinding(Kind k, LintSeverity s, const QString &where, const Message &text)
{
    return lintFinding(s, kFile, where, kKindCode[int(k)], text);
}

// For texts that need render themselves, such as a list inside a sentence. A lambda lands here; a
// braced {index, args} can't deduce Say and goes to the overload above.
template<typename Say>
LintFinding variableFinding(Kind k, LintSeverity s, const QString &where, Say say)
{
    return saidFinding(s, kFile, where, kKindCode[int(k)], say);
}

QString rowPlace(int row)
{
    return QStringLiteral("row %1").arg(row);
}

QString number(qint64 n)
{
    return QString::number(n);
}

struct Kept
{
    Kind kind;
    LintFinding finding;
};

// The same 32 bits read as signed: 0xFFFFFFFF gives -1, the number the message shows.
qint32 signedValue(quint32 v)
{
    return qint32(v);
}

// A row whose place names no bit of the array: reported on its own, left out of the overlaps.
bool placeIsValid(const TIEC61850_Var &x)
{
    return signedValue(x.Position) >= 0 && !(x.Data_Type == kDigital && x.Start_Bit > 7);
}

void checkOne(const LintVariable &v, QList<Kept> &out)
{
    const QString where = rowPlace(v.row);
    auto add = [&](Kind k, LintSeverity s, int index, const QStringList &args = {}) {
        out.append({k, variableFinding(k, s, where, {index, args})});
    };
    const TIEC61850_Var &x = v.value;
    // The else keeps a negative Position from being reported as past the end as well. The sum is
    // 64-bit: Position NByte_IN - 2 with Length 4 gives past = 2, and a row that ends exactly at
    // NByte_IN gives 0 and passes.
    if (signedValue(x.Position) < 0)
        add(Kind::NegativePosition, LintSeverity::Serious, LintText::NegativePosition,
            {number(signedValue(x.Position))});
    else if (const qint64 past = firstByte(x) + byteCount(x) - NByte_IN; past > 0)
        add(Kind::PastEnd, LintSeverity::Serious, past == 1 ? LintText::PastEndOne : LintText::PastEnd,
            {number(x.Position), number(x.Length), number(past), number(NByte_IN)});
    if (x.Data_Type == kDigital && x.Start_Bit > 7)
        add(Kind::StartBitRange, LintSeverity::Serious, LintText::StartBitRange,
            {number(signedValue(x.Start_Bit))});
    if (x.Data_Type == kFloat && x.Length != 4)
        add(Kind::FloatLength, LintSeverity::Warning, LintText::FloatLength, {number(x.Length)});
    qint32 length = 0;
    // Judged by the text of the field, since the value in x may already differ from it. "1"
    // passes, "2" or a text that readInteger refuses is reported, and a row without texts is left
    // alone.
    if (x.Data_Type == kDigital && v.length && !(readInteger(*v.length, length) && length == 1))
        add(Kind::DigitalLength, LintSeverity::Warning, LintText::DigitalLength, {*v.length});
    // A blank text passes, but even "0" is reported, because bitMask uses the Start Bit of Digital
    // rows only.
    if (x.Data_Type != kDigital && v.startBit && !trimLow(*v.startBit).isEmpty())
        add(Kind::UnusedStartBit, LintSeverity::Warning, LintText::UnusedStartBit,
            {trimLow(*v.startBit), typeName(x.Data_Type)});
    if (x.Multiplication_Factor == 0.0f)
        add(Kind::ZeroFactor, LintSeverity::Warning, LintText::ZeroFactor);
}

// The rows a group's last row shares bits with: "3 (a), 4 (b) and 5 (c)", the first five and
// how many more.
QString rowsNamed(RenderText render, const QList<LintVariable> &vs, const QList<int> &members)
{
    // The group's last member is the row the finding stands at, so it isn't listed. With 3 others,
    // k = 1 uses ListNext and k = 2 ListLast; with 8 others, 5 are named and ListMore gets the
    // remaining 3.
    const qsizetype others = members.size() - 1;
    const qsizetype named = qMin(others, qsizetype(5));
    auto item = [&](qsizetype k) {
        return render(LintText::RowNamed, {number(vs[members[k]].row), vs[members[k]].value.Name});
    };
    QString list = item(0);
    for (qsizetype k = 1; k < named; ++k)
        list = render(others > named || k + 1 < named ? LintText::ListNext : LintText::ListLast,
                      {list, item(k)});
    if (others > named)
        list = render(LintText::ListMore, {list, QLocale(QLocale::English).toString(others - named)});
    return list;
}

// Finds the row that stands for i's group and shortens the chain on the way, so it changes parent.
// With 3 -> 2 -> 1, where 1 is its own parent, asking for 3 makes 3 point straight at 1.
int findRoot(std::vector<int> &parent, int i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

// One finding per group of rows that share bits, directly or through one another,
// at the group's last row: linear in the rows and the bits they cover, where
// comparing every pair was quadratic in time and in findings.
void checkShared(const QList<LintVariable> &vs, QList<QList<Kept>> &perRow)
{
    const int n = int(vs.size());
    std::vector<int> parent(n), owner(size_t(NByte_IN) * 8, -1);
    std::vector<quint8> uses(size_t(NByte_IN) * 8, 0);
    for (int i = 0; i < n; ++i)
        parent[i] = i;
    for (int i = 0; i < n; ++i) {
        const TIEC61850_Var &x = vs[i].value;
        if (!placeIsValid(x))
            continue;
        // A row that runs past the end still shares the bits it has inside the array; the cut also
        // keeps u within owner and uses.
        const qint64 end = qMin(firstByte(x) + byteCount(x), qint64(NByte_IN));
        for (qint64 byte = firstByte(x); byte < end; ++byte)
            for (int bit = 0; bit < 8; ++bit) {
                if (!(bitMask(x) & (1u << bit)))
                    continue;
                const size_t u = size_t(byte) * 8 + size_t(bit);
                // Joining with the bit's first user is enough: later users of the bit all join
                // that one too, so one owner per bit links the whole group.
                if (owner[u] < 0)
                    owner[u] = i;
                else
                    parent[findRoot(parent, i)] = findRoot(parent, owner[u]);
                // Stops at 2, because later only "shared or not" is asked, and so the 8-bit
                // counter can't wrap round.
                uses[u] = quint8(qMin(uses[u] + 1, 2));
            }
    }
    struct Group
    {
        QList<int> members;
        qint64 firstUnit = -1, lastUnit = -1;
    };
    std::vector<Group> groups(n);
    // Ascending i keeps the members in list order, which makes first() the earliest row and
    // constLast() the one that gets the finding.
    for (int i = 0; i < n; ++i)
        if (placeIsValid(vs[i].value))
            groups[findRoot(parent, i)].members.append(i);
    // Units run upwards, so the first shared one sets firstUnit and the last one stays in
    // lastUnit. They are the ends of a span: sharing on bytes 4 and 9 alone is reported with 4 and
    // 9 as its bounds.
    for (size_t u = 0; u < uses.size(); ++u) {
        if (uses[u] < 2)
            continue;
        Group &g = groups[findRoot(parent, owner[u])];
        if (g.firstUnit < 0)
            g.firstUnit = qint64(u);
        g.lastUnit = qint64(u);
    }
    for (const Group &g : groups) {
        // Slots of rows that aren't a root stay empty, and a row that shares nothing has a group
        // of one.
        if (g.members.size() < 2)
            continue;
        const int last = g.members.constLast();
        bool allDigital = true;
        for (int i : g.members)
            allDigital = allDigital && vs[i].value.Data_Type == kDigital;
        // A single bit is named only among Digital rows: unit 29 is bit 5 of byte 3 (29 % 8 and 29
        // / 8). With another type in the group the text names the byte.
        const bool oneBit = allDigital && g.firstUnit == g.lastUnit;
        const LintVariable &first = vs[g.members.first()];
        auto say = [&](RenderText render) {
            const QString part =
                oneBit ? render(LintText::Bit, {number(g.firstUnit % 8), number(g.firstUnit / 8)})
                       : bytesText(render, g.firstUnit / 8, g.lastUnit / 8);
            return g.members.size() == 2
                       ? render(LintText::SharesOne, {part, number(first.row), first.value.Name})
                       : render(LintText::SharesMany, {part, rowsNamed(render, vs, g.members)});
        };
        perRow[last].append({Kind::Shared, variableFinding(Kind::Shared, LintSeverity::Serious,
                                                           rowPlace(vs[last].row), say)});
    }
}

// Compares names exactly, case included, and remembers the first row of each: with "a" in rows 2,
// 5 and 9, both 5 and 9 point to row 2. Empty names count as equal too.
void checkNames(const QList<LintVariable> &vs, QList<QList<Kept>> &perRow)
{
    QHash<QString, int> first;
    for (int j = 0; j < vs.size(); ++j) {
        const auto found = first.constFind(vs[j].value.Name);
        if (found == first.constEnd()) {
            first.insert(vs[j].value.Name, j);
            continue;
        }
        perRow[j].append({Kind::SameName,
                          variableFinding(Kind::SameName, LintSeverity::Serious, rowPlace(vs[j].row),
                                          {LintText::SameName, {number(vs[*found].row), vs[j].value.Name}})});
    }
}

} // namespace

namespace {

QList<LintVariable> withTexts(const TIEC61850 &model, const QList<int> &rows,
                              const QList<TIEC61850_Var_Row> &texts)
{
    QList<LintVariable> variables;
    // rows runs parallel to model.Variables and holds row numbers from 1, so row 7 takes texts[6].
    // A row beyond the texts keeps both fields unset, which switches off the two checks that need
    // them.
    for (int n = 0; n < model.Variables.size(); ++n) {
        LintVariable v{rows[n], model.Variables[n], std::nullopt, std::nullopt};
        if (rows[n] <= texts.size()) {
            v.length = texts[rows[n] - 1].Length;
            v.startBit = texts[rows[n] - 1].StartBit;
        }
        variables.append(v);
    }
    return variables;
}

} // namespace

namespace {

QList<LintVariable> lintVariablesOf(const XmlDocument &doc, const QList<TIEC61850_Var_Row> &texts)
{
    TIEC61850 model;
    QList<int> rows;
    readVariablesFrom(doc, model, &rows);
    return withTexts(model, rows, texts);
}

} // namespace

// The list is cleared before loading, so a failed read leaves it empty and not with its former
// content.
FileResult readLintVariables(const QString &path, QList<LintVariable> &variables)
{
    variables.clear();
    XmlDocument doc;
    bool present = false;
    if (const FileResult r = loadConfigFile(path, doc, present); !r.ok)
        return r;
    variables = lintVariablesOf(doc, variableRowsFromDocument(doc));
    return FileResult::success();
}

QList<LintVariable> lintVariablesOf(const Configuration &c)
{
    return lintVariablesOf(c.document(ConfigurationFile::Variables), c.variables);
}

// Builds a document and reads it back, so that an editor's rows go through the same reading as a
// file's.
QList<LintVariable> lintVariablesOfRows(const QList<TIEC61850_Var_Row> &texts)
{
    XmlDocument doc;
    buildVariableList(doc, texts);
    return lintVariablesOf(doc, texts);
}

qint64 firstByte(const TIEC61850_Var &v)
{
    return v.Position;
}

qint64 byteCount(const TIEC61850_Var &v)
{
    return v.Length;
}

// Start Bit 3 of a Digital row gives 0x08; checkShared applies the mask to each byte of the row.
quint8 bitMask(const TIEC61850_Var &v)
{
    // A Start Bit above 7 names no single bit; the whole byte is the safe reading.
    return v.Data_Type == kDigital && v.Start_Bit < 8 ? quint8(1u << v.Start_Bit) : quint8(0xFF);
}

QList<LintFinding> lintVariables(const QList<LintVariable> &variables)
{
    QList<QList<Kept>> perRow(variables.size());
    for (int j = 0; j < variables.size(); ++j)
        checkOne(variables[j], perRow[j]);
    checkShared(variables, perRow);
    checkNames(variables, perRow);
    QList<LintFinding> out;
    int count[int(Kind::Count)] = {};
    LintSeverity severity[int(Kind::Count)] = {};
    for (const QList<Kept> &row : std::as_const(perRow))
        for (const Kept &k : row) {
            // A kind is raised with one severity wherever it occurs, so the last one seen is right
            // for the sum line.
            severity[int(k.kind)] = k.finding.severity;
            if (++count[int(k.kind)] <= kMaxPerKind)
                out.append(k.finding);
        }
    // Counting went on past the limit: 23 findings of a kind give 20 entries and a line for the
    // other 3. These lines come after all rows, in the order of Kind.
    for (int k = 0; k < int(Kind::Count); ++k) {
        if (count[k] > kMaxPerKind)
            out.append(variableFinding(Kind(k), severity[k], QStringLiteral("rows"), [&](RenderText render) {
                return render(LintText::MoreOfKind,
                              {QLocale(QLocale::English).toString(count[k] - kMaxPerKind),
                               render(LintText::KindLabels + k, {})});
            }));
    }
    return out;
}
