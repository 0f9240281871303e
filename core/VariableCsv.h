#pragma once

#include "base/Result.h"
#include "core/VariableList.h"

#include <QByteArray>
#include <QStringList>

// The editor's twelve column captions in English, in the file's attribute order.
QStringList variableCsvCaptions();

// The rows before the first blank Name as CSV (RFC 4180, CRLF line ends), UTF-8
// with a BOM so that spreadsheet programs take it as UTF-8.
QByteArray variablesToCsv(const QList<TIEC61850_Var_Row> &rows, QChar delimiter = u',');

// Reads such a file into the editor's 50 rows (the rest reset as loading resets
// them): BOM, delimiter and column order are taken from the file. Fails, naming
// the line or row, for a file that would not store as it reads.
FileResult variablesFromCsv(const QByteArray &bytes, QList<TIEC61850_Var_Row> &rows);
