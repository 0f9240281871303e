#include "core/VariableCsv.h"

#include "base/TextRules.h"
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
    {915, &R::Enable},   {916, &R::Name},     {917, &R::Type},       {918, &R::Length},
    {919, &R::ReadOnly}, {920, &R::Position}, {932, &R::StartBit},   {933, &R::Conversion},
    {934, &R::MultiplicationFactor}, {942, &R::Swap}, {943, &R::SwapWord}, {921, &R::Mnemonic},
};
constexpr int kColumnCount = int(std::size(kColumns));

struct Record
{
    int line = 0; // where the record starts, from 1
    QStringList fields;
};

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

// RFC 4180 records; line breaks inside quotes belong to the field. A bare CR,
// LF or CRLF ends a record.
FileResult parseCsv(const QString &text, QChar delimiter, QList<Record> &records)
{
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        Record record{line, {}};
        for (;;) {
            QString field;
            if (i < n && text[i] == u'"') {
                const int opened = line;
                for (++i;; ++i) {
                    if (i >= n)
                        return FileResult::failure(QStringLiteral("line %1: a quoted field is not closed").arg(opened));
                    if (text[i] == u'"') {
                        if (i + 1 < n && text[i + 1] == u'"') {
                            field += u'"';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == u'\n' || (text[i] == u'\r' && !(i + 1 < n && text[i + 1] == u'\n')))
                        ++line;
                    field += text[i];
                }
                if (i < n && text[i] != delimiter && text[i] != u'\r' && text[i] != u'\n')
                    return FileResult::failure(QStringLiteral("line %1: text after a closing quote").arg(line));
            } else {
                while (i < n && text[i] != delimiter && text[i] != u'\r' && text[i] != u'\n')
                    field += text[i++];
            }
            record.fields.append(field);
            if (i < n && text[i] == delimiter) {
                ++i;
                continue;
            }
            break;
        }
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
        ++line;
        records.append(record);
    }
    return FileResult::success();
}

bool allEmpty(const QStringList &fields)
{
    for (const QString &f : fields)
        if (!f.isEmpty())
            return false;
    return true;
}

// Field index of each column, from the header's captions.
FileResult headerColumns(const QStringList &header, QList<int> &fieldOf)
{
    const QStringList captions = variableCsvCaptions();
    fieldOf = QList<int>(kColumnCount, -1);
    for (int f = 0; f < header.size(); ++f) {
        int match = -1;
        for (int k = 0; k < kColumnCount; ++k)
            if (captions[k].compare(trimLow(header[f]), Qt::CaseInsensitive) == 0)
                match = k;
        if (match < 0)
            return FileResult::failure(QStringLiteral("line 1: unknown column \"%1\"").arg(header[f]));
        if (fieldOf[match] >= 0)
            return FileResult::failure(QStringLiteral("line 1: column \"%1\" twice").arg(captions[match]));
        fieldOf[match] = f;
    }
    for (int k = 0; k < kColumnCount; ++k)
        if (fieldOf[k] < 0)
            return FileResult::failure(QStringLiteral("line 1: no column \"%1\"").arg(captions[k]));
    return FileResult::success();
}

FileResult decodeText(const QByteArray &bytes, QString &text)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    text = decoder.decode(bytes);
    if (decoder.hasError())
        return FileResult::failure(QStringLiteral("the file is not UTF-8 text"));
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
            fields.append(quoted(row.*c.field, delimiter));
        lines.append(fields.join(delimiter));
    }
    return QByteArray("\xEF\xBB\xBF") + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

FileResult variablesFromCsv(const QByteArray &bytes, QList<TIEC61850_Var_Row> &rows)
{
    QString text;
    if (const FileResult r = decodeText(bytes, text); !r.ok)
        return r;
    QList<Record> records;
    if (const FileResult r = parseCsv(text, detectDelimiter(text), records); !r.ok)
        return r;
    if (records.isEmpty())
        return FileResult::failure(QStringLiteral("the file has no header row"));
    QList<int> fieldOf;
    if (const FileResult r = headerColumns(records.first().fields, fieldOf); !r.ok)
        return r;
    QList<Record> data;
    // Blank lines and rows of empty cells, which spreadsheet programs leave at the end, hold nothing.
    for (qsizetype k = 1; k < records.size(); ++k)
        if (!allEmpty(records[k].fields))
            data.append(records[k]);
    if (data.size() > kVariableRows)
        return FileResult::failure(
            QStringLiteral("%1 rows; the list holds at most %2").arg(data.size()).arg(kVariableRows));
    TIEC61850_Var_Row reset;
    reset.Enable = QStringLiteral("Y");
    QList<TIEC61850_Var_Row> read(kVariableRows, reset);
    for (int r = 0; r < data.size(); ++r) {
        const Record &record = data[r];
        if (record.fields.size() != records.first().fields.size())
            return FileResult::failure(QStringLiteral("line %1: %2 fields, the header has %3")
                                           .arg(record.line)
                                           .arg(record.fields.size())
                                           .arg(records.first().fields.size()));
        TIEC61850_Var_Row &row = read[r];
        for (int k = 0; k < kColumnCount; ++k)
            row.*kColumns[k].field = record.fields[fieldOf[k]];
        // Saving stops at the first blank Name: this row and all after it would be lost.
        if (isBlankLow(row.Name))
            return FileResult::failure(QStringLiteral("row %1 (line %2) has no Name").arg(r + 1).arg(record.line));
    }
    rows = read;
    return FileResult::success();
}
