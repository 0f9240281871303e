#include "core/VariableCsv.h"

#include "base/TerminalText.h"
#include "base/TextRules.h"
#include "core/Decimal.h"
#include "core/CoreTexts.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QStringDecoder>

namespace {

using R = TIEC61850_Var_Row;

// Caption index and field, in the order variableRowAttributes gives the fields.
struct Column
{
    int caption;
    QString R::*field;
};

const Column kColumns[] = {
    {915, &R::Enable},   {916, &R::Name},       {917, &R::Type},
    {918, &R::Length},   {919, &R::ReadOnly},   {920, &R::Position},
    {932, &R::StartBit}, {933, &R::Conversion}, {934, &R::MultiplicationFactor},
    {942, &R::Swap},     {943, &R::SwapWord},   {921, &R::Mnemonic},
};
constexpr int kColumnCount = int(std::size(kColumns));

using Record = CsvRecord;

// Cells a spreadsheet program would run as a formula get a leading ' on export.
// A leading + or - before a number is a plain number and stays as it is.
bool formulaLike(const QString &field)
{
    if (field.isEmpty())
        return false;
    switch (field.front().unicode()) {
    case '=':
    case '@':
    case '\t':
    case '\r':
        return true;
    case '+':
    case '-':
        return !isDecimalText(field);
    default:
        return false;
    }
}

// A text that really starts with ' gets one more when the rest would be marked, so
// that taking one ' away on import always gives back what was exported.
bool needsMark(const QString &field)
{
    qsizetype quotes = 0;
    while (quotes < field.size() && field[quotes] == u'\'')
        ++quotes;
    return formulaLike(field.mid(quotes));
}

QString marked(const QString &field)
{
    return needsMark(field) ? u'\'' + field : field;
}

QString unmarked(const QString &field)
{
    if (field.startsWith(u'\'') && needsMark(field.mid(1)))
        return field.mid(1);
    return field;
}

QString quoted(const QString &field, QChar delimiter)
{
    const bool needs = field.contains(delimiter) || field.contains(u'"') || field.contains(u'\n')
                       || field.contains(u'\r')
                       // spreadsheet programs drop blanks at the ends of a bare field
                       || (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
    if (!needs)
        return field;
    QString s = field;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

// The delimiter of the header line: whichever of , ; TAB it holds most often.
QChar detectDelimiter(const QString &text)
{
    int counts[3] = {0, 0, 0};
    const QChar candidates[3] = {u',', u';', u'\t'};
    bool inQuotes = false;
    for (QChar c : text) {
        if (c == u'"')
            inQuotes = !inQuotes;
        else if (!inQuotes && (c == u'\n' || c == u'\r'))
            break;
        else if (!inQuotes)
            for (int i = 0; i < 3; ++i)
                counts[i] += c == candidates[i];
    }
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (counts[i] > counts[best])
            best = i;
    return candidates[best];
}

// RFC 4180 records, read one at a time so that memory follows the rows kept, not
// the lines read; line breaks inside quotes belong to the field. A bare CR, LF or
// CRLF ends a record.
class CsvCursor
{
public:
    CsvCursor(const QString &text, QChar delimiter) : m_text(text), m_delimiter(delimiter) {}

    bool atEnd() const { return m_i >= m_text.size(); }

    // Empty lines hold nothing; passing over them here is cheaper than a record each.
    void skipEmptyLines()
    {
        while (!atEnd() && (at(m_i) == u'\r' || at(m_i) == u'\n')) {
            m_i += at(m_i) == u'\r' && m_i + 1 < m_text.size() && at(m_i + 1) == u'\n' ? 2 : 1;
            ++m_line;
        }
    }

    // Keeps at most maxFields fields: more than the header has is an error anyway,
    // and a line of a million delimiters must not become a million strings.
    FileResult next(Record &record, int maxFields)
    {
        record = Record{m_line, {}, 0, true};
        for (;;) {
            QString field;
            if (const FileResult r = readField(field); !r.ok)
                return r;
            if (record.count++ < maxFields)
                record.fields.append(field);
            record.empty = record.empty && field.isEmpty();
            if (!atEnd() && at(m_i) == m_delimiter) {
                ++m_i;
                continue;
            }
            break;
        }
        if (!atEnd() && at(m_i) == u'\r')
            ++m_i;
        if (!atEnd() && at(m_i) == u'\n')
            ++m_i;
        ++m_line;
        return FileResult::success();
    }

private:
    QChar at(qsizetype i) const { return m_text[i]; }
    bool endsField(QChar c) const { return c == m_delimiter || c == u'\r' || c == u'\n'; }

    FileResult readField(QString &field)
    {
        const qsizetype n = m_text.size();
        if (atEnd() || at(m_i) != u'"') {
            const qsizetype begin = m_i;
            while (m_i < n && !endsField(at(m_i)))
                ++m_i;
            field = m_text.mid(begin, m_i - begin);
            return FileResult::success();
        }
        const int opened = m_line;
        for (++m_i;; ++m_i) {
            if (m_i >= n)
                return FileResult::failure(tx(CoreText::CsvQuoteOpen, {QString::number(opened)}));
            const QChar c = at(m_i);
            if (c == u'"') {
                if (m_i + 1 < n && at(m_i + 1) == u'"') {
                    field += u'"';
                    ++m_i;
                    continue;
                }
                ++m_i;
                break;
            }
            if (c == u'\n' || (c == u'\r' && !(m_i + 1 < n && at(m_i + 1) == u'\n')))
                ++m_line;
            field += c;
        }
        if (m_i < n && !endsField(at(m_i)))
            return FileResult::failure(tx(CoreText::CsvAfterQuote, {QString::number(m_line)}));
        return FileResult::success();
    }

    const QString &m_text;
    const QChar m_delimiter;
    qsizetype m_i = 0;
    int m_line = 1;
};

FileResult decodeText(const QByteArray &bytes, QString &text)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    // Every caption starts with a letter: a NUL among the first two bytes is the
    // other half of a UTF-16 code unit.
    if (!encoding && bytes.size() >= 2 && (bytes[0] == '\0' || bytes[1] == '\0'))
        return FileResult::failure(tx(CoreText::CsvUtf16));
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    text = decoder.decode(bytes);
    if (decoder.hasError())
        return FileResult::failure(tx(CoreText::CsvNotUtf8));
    return FileResult::success();
}

// The controls XML cannot hold would be lost on saving: refused, with their place.
// What else XML cannot hold (U+FFFE, U+FFFF) is left out before the checks run,
// so that they judge what is stored.
FileResult cleanRow(TIEC61850_Var_Row &row, const QStringList &captions, int number, int line)
{
    for (int k = 0; k < kColumnCount; ++k) {
        QString &field = row.*kColumns[k].field;
        for (QChar c : field)
            if (c.unicode() < 0x20 && isXmlForbidden(c.unicode()))
                return FileResult::failure(
                    tx(CoreText::CsvControl,
                       {QString::number(number), QString::number(line), captions[k],
                        QStringLiteral("%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper()}));
        field = withoutXmlForbidden(field);
    }
    return FileResult::success();
}

} // namespace

QStringList variableCsvCaptions()
{
    TextTable english;
    english.Build_Default_Texts();
    QStringList captions;
    for (const Column &c : kColumns)
        captions.append(english.text(c.caption));
    return captions;
}

QByteArray variablesToCsv(const QList<TIEC61850_Var_Row> &rows, QChar delimiter)
{
    QStringList lines;
    QStringList header;
    for (const QString &caption : variableCsvCaptions())
        header.append(quoted(caption, delimiter));
    lines.append(header.join(delimiter));
    for (const TIEC61850_Var_Row &row : rows) {
        if (isBlankLow(row.Name))
            break; // the list ends here, as it is stored
        QStringList fields;
        for (const Column &c : kColumns)
            fields.append(quoted(marked(row.*c.field), delimiter));
        lines.append(fields.join(delimiter));
    }
    return csvFileBytes(lines);
}

QByteArray csvFileBytes(const QStringList &lines)
{
    return QByteArray("\xEF\xBB\xBF")
           + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

Result<CsvVariables> variablesFromCsv(const QByteArray &bytes)
{
    using Read = Result<CsvVariables>;
    QString text;
    if (const FileResult r = decodeText(bytes, text); !r.ok)
        return Read::failure(r.error);
    CsvCursor cursor(text, detectDelimiter(text));
    if (cursor.atEnd())
        return Read::failure(tx(CoreText::CsvNoHeader));
    Record header;
    // One field more than the columns is enough to show a column unknown or twice.
    if (const FileResult r = cursor.next(header, kColumnCount + 1); !r.ok)
        return Read::failure(r.error);
    const QStringList captions = variableCsvCaptions();
    const Result<QList<int>> columns = headerFields(header, captions, captions, false);
    if (!columns.ok)
        return Read::failure(columns.error);
    const QList<int> &fieldOf = columns.value;
    QList<Record> data;
    int rowCount = 0;
    for (cursor.skipEmptyLines(); !cursor.atEnd(); cursor.skipEmptyLines()) {
        Record record;
        if (const FileResult r = cursor.next(record, kColumnCount); !r.ok)
            return Read::failure(r.error);
        // Blank lines and rows of empty cells, which spreadsheet programs leave at the end, hold nothing.
        if (record.empty)
            continue;
        if (++rowCount <= kVariableRows)
            data.append(record);
    }
    if (rowCount > kVariableRows)
        return Read::failure(
            tx(CoreText::CsvTooManyRows, {QString::number(rowCount), QString::number(kVariableRows)}));
    TIEC61850_Var_Row reset;
    reset.Enable = QStringLiteral("Y");
    CsvVariables read{QList<TIEC61850_Var_Row>(kVariableRows, reset), {}};
    for (int r = 0; r < data.size(); ++r) {
        const Record &record = data[r];
        if (record.count != header.count)
            return Read::failure(
                tx(CoreText::CsvFieldCount, {QString::number(record.line), QString::number(record.count),
                                             QString::number(header.count)}));
        TIEC61850_Var_Row &row = read.rows[r];
        for (int k = 0; k < kColumnCount; ++k)
            row.*kColumns[k].field = unmarked(record.fields[fieldOf[k]]);
        if (const FileResult c = cleanRow(row, captions, r + 1, record.line); !c.ok)
            return Read::failure(c.error);
        // Saving stops at the first blank Name: this row and all after it would be lost.
        if (isBlankLow(row.Name))
            return Read::failure(
                tx(CoreText::CsvNoName, {QString::number(r + 1), QString::number(record.line)}));
        read.lines.append(record.line);
    }
    return Read::success(read);
}

FileResult forEachCsvRecord(const QByteArray &bytes, const std::function<FileResult(CsvRecord &)> &take,
                            int maxFields)
{
    QString text;
    if (const FileResult r = decodeText(bytes, text); !r.ok)
        return r;
    CsvCursor cursor(text, detectDelimiter(text));
    for (cursor.skipEmptyLines(); !cursor.atEnd(); cursor.skipEmptyLines()) {
        CsvRecord record;
        if (const FileResult r = cursor.next(record, maxFields); !r.ok)
            return r;
        for (QString &field : record.fields)
            field = unmarked(field);
        if (const FileResult r = take(record); !r.ok)
            return r;
    }
    return FileResult::success();
}

FileResult csvRecords(const QByteArray &bytes, QList<CsvRecord> &records, int maxFields)
{
    return forEachCsvRecord(
        bytes,
        [&records](CsvRecord &record) {
            records.append(std::move(record));
            return FileResult::success();
        },
        maxFields);
}

QString csvField(const QString &field, QChar delimiter)
{
    return quoted(marked(field), delimiter);
}

Result<CsvVariables> checkedVariablesFromCsv(const QByteArray &bytes, const TextTable &texts)
{
    Result<CsvVariables> read = variablesFromCsv(bytes);
    if (!read.ok)
        return read;
    if (const ValidationResult v = Controllo_dati(read.value.rows); !v.ok) {
        const QString where =
            v.row > 0 ? tx(CoreText::CsvLine, {QString::number(read.value.lines[v.row - 1])}) : QString();
        return Result<CsvVariables>::failure(validationMessage(texts, v, where));
    }
    return read;
}

Result<QList<int>> headerFields(const CsvRecord &header, const QStringList &names,
                                const QStringList &required, bool othersAllowed)
{
    using R = Result<QList<int>>;
    QList<int> fieldOf(names.size(), -1);
    for (int f = 0; f < header.fields.size(); ++f) {
        const QString name = trimLow(header.fields[f]);
        qsizetype match = -1;
        for (qsizetype k = 0; k < names.size(); ++k)
            if (names[k].compare(name, Qt::CaseInsensitive) == 0)
                match = k;
        if (match < 0 && othersAllowed)
            continue;
        if (match < 0)
            return R::failure(tx(CoreText::CsvUnknownColumn,
                                 {QString::number(header.line), quotedInput(header.fields[f])}));
        if (fieldOf[match] >= 0)
            return R::failure(tx(CoreText::CsvColumnTwice, {QString::number(header.line), names[match]}));
        fieldOf[match] = f;
    }
    for (const QString &name : required)
        if (fieldOf[names.indexOf(name)] < 0)
            return R::failure(tx(CoreText::CsvNoColumn, {QString::number(header.line), name}));
    return R::success(fieldOf);
}
