#pragma once

#include "base/Result.h"

#include "core/VariableCsv.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One device of a fleet file: which configuration goes to which address, and how.
struct FleetRow
{
    int line = 0; // in the file, from 1; 0 for a row built in the window
    QString configuration;
    QString address;
    int option = 0; // as the update dialog's list: 0 firmware + configuration, 1 firmware, 2 configuration
    bool readBack = true;

    bool operator==(const FleetRow &) const = default;
};

// The header's column names, in the order the file is written.
QStringList fleetColumns();

// Reads a fleet file (the exchange rules of the variable list's CSV: UTF-8 with or
// without BOM, , ; or TAB, quoted fields). Columns by name in any order, Option and
// ReadBack may be left out; a bad row (a NUL in a cell, an address no device can
// have) fails naming its line, and nothing is read.
Result<QList<FleetRow>> readFleetFile(const QByteArray &bytes);

// A CSV file of the exchange rules read record by record: the first to header, then
// each to row but blank ones; fails naming the line for a record with another field
// count than the header's, or when there is not even a header. Ends at the first failure.
FileResult readCsvTable(const QByteArray &bytes, const std::function<FileResult(const CsvRecord &)> &header,
                        const std::function<FileResult(CsvRecord &)> &row);
