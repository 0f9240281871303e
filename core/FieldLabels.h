#pragma once

#include <QString>

class TextTable;

// The text index of what a window calls a field of a configuration file: a ParGen.xml
// element by its label in the form (the four octets of an address share one), a
// variable's or a known certificate's attribute by its grid column's header; -1 for none.
int fieldLabelIndex(const QString &file, const QString &field);
// A place as findings and differences name it, with its field by its label: a ParGen.xml
// element ("IEC61850_Server_Port" → "Port", an octet with its number), a list's row and
// attribute ("row 3: ReadOnly" → "row 3: Read Only", the row in the table's words too,
// "a: MultiplicationFactor" → "a: Molt. Factor"); any other place as it is.
QString labelledPlace(const TextTable &texts, const QString &file, const QString &where);
