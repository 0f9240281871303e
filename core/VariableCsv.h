#pragma once

#include "base/Result.h"
#include "core/VariableList.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

// The editor's twelve column captions in English, in the file's attribute order.
QStringList variableCsvCaptions();

// The rows before the first blank Name as CSV (RFC 4180, CRLF line ends), UTF-8
// with a BOM so that spreadsheet programs take it as UTF-8.
QByteArray variablesToCsv(const QList<TIEC61850_Var_Row> &rows, QChar delimiter = u',');

// Cells that a spreadsheet program would run as a formula (=, @, TAB, CR, or + and
// - before anything but a number) are written with a leading ', which reading
// takes away again; so is a ' in front of such a text, so that it reads back too.
//
// The editor's 50 rows as read (the rest reset as loading resets them), and the
// line of the file where each row read starts.
struct CsvVariables
{
    QList<TIEC61850_Var_Row> rows;
    QList<int> lines;
};

// Reads such a file: BOM, delimiter and column order are taken from the file.
// Fails, naming the line or row, for a file that would not store as it reads.
Result<CsvVariables> variablesFromCsv(const QByteArray &bytes);
// The same, then the variables' validation rules, whose message names the file's line.
Result<CsvVariables> checkedVariablesFromCsv(const QByteArray &bytes, const TextTable &texts);

// One record of a file that follows these exchange rules.
struct CsvRecord
{
    int line = 0; // where the record starts, from 1
    QStringList fields; // the first ones only, up to the reader's limit
    int count = 0; // all fields
    bool empty = true; // every field empty
};

// Decodes the bytes as the reader above does, takes the delimiter from the first
// line and splits the records (empty lines left out), formula marks taken away;
// fails naming the line. Past maxFields a record's fields are only counted.
FileResult csvRecords(const QByteArray &bytes, QList<CsvRecord> &records, int maxFields = 64);
// The same records handed to take one at a time, so that a reader keeps only what it
// needs of them; a failure of take ends the reading with it.
FileResult forEachCsvRecord(const QByteArray &bytes, const std::function<FileResult(CsvRecord &)> &take,
                            int maxFields = 64);
// The field of each of names in the header (case and surrounding blanks ignored),
// -1 where absent. Fails for a required column missing, a column twice, or one
// not in names unless others are allowed.
Result<QList<int>> headerFields(const CsvRecord &header, const QStringList &names,
                                const QStringList &required, bool othersAllowed);
// Lines of fields as a CSV file: CRLF line ends, UTF-8 with a BOM.
QByteArray csvFileBytes(const QStringList &lines);
// A field as the writer above writes it: marked and quoted when it must be.
QString csvField(const QString &field, QChar delimiter);
