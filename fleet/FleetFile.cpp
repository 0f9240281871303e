/*
 * Reads the CSV list of devices into FleetRow values. csvTable splits the bytes into records and
 * demands a header row, headerFields gives the place of each column in it, and readRow checks each
 * record through that map. Reading is all or nothing: the first bad row fails the whole file, and
 * the message names its line.
 */
#include "fleet/FleetFile.h"

#include "base/TextRules.h"

namespace {

// These values index the column map, so their order must match the names in fleetColumns.
enum Column { Configuration, Address, Option, ReadBack, ColumnCount };

bool allEmpty(const QStringList &fields)
{
    for (const QString &f : fields)
        if (!trimLow(f).isEmpty())
            return false;
    return true;
}

using Fields = QList<int>;

QString field(const CsvRecord &record, int index)
{
    // A negative index stands for a column the header does not have; it reads as empty, which lets
    // readRow apply its default.
    return index < 0 ? QString() : record.fields[index];
}

Result<FleetRow> readRow(const CsvRecord &record, const Fields &fieldOf)
{
    FleetRow row;
    row.line = record.line;
    // The name is a folder's: kept as typed. The other cells come from spreadsheets,
    // which pad them; their blanks mean nothing.
    row.configuration = field(record, fieldOf[Configuration]);
    row.address = trimLow(field(record, fieldOf[Address]));
    const QString option = trimLow(field(record, fieldOf[Option]));
    const QString readBack = trimLow(field(record, fieldOf[ReadBack])).toUpper();
    const auto fail = [&](const QString &why) {
        return Result<FleetRow>::failure(QStringLiteral("line %1: %2").arg(record.line).arg(why));
    };
    // Blanks around a name are kept, but a name of nothing else is refused.
    if (isBlankLow(row.configuration))
        return fail(QStringLiteral("no configuration"));
    if (!parseIpv4(row.address))
        return fail(QStringLiteral("\"%1\" is not a numeric IPv4 address").arg(row.address));
    // Compared as text and not converted first, so that "01" or "+1" is refused although toInt
    // would accept it.
    if (option.isEmpty())
        row.option = 0;
    else if (option == u"0" || option == u"1" || option == u"2")
        row.option = option.toInt();
    else
        return fail(QStringLiteral("Option must be 0, 1 or 2, not \"%1\"").arg(option));
    // Reading back is the default for an empty cell. The value was put in upper case above, so "y"
    // and "n" work too.
    if (readBack.isEmpty() || readBack == u"Y")
        row.readBack = true;
    else if (readBack == u"N")
        row.readBack = false;
    else
        return fail(QStringLiteral("ReadBack must be Y or N, not \"%1\"").arg(readBack));
    return Result<FleetRow>::success(row);
}

} // namespace

QStringList fleetColumns()
{
    return {QStringLiteral("Configuration"), QStringLiteral("Address"), QStringLiteral("Option"),
            QStringLiteral("ReadBack")};
}

bool parseIpv4(const QString &text, quint32 *value)
{
    // Empty parts are kept by split, so "1.2..4" has four parts and fails on the empty one below.
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    quint32 v = 0;
    for (const QString &p : parts) {
        // Three digits at most keep toInt far from overflow; leading zeros are allowed and read as
        // decimal, so "010" is 10.
        if (p.isEmpty() || p.size() > 3)
            return false;
        // toInt alone would also accept a sign.
        for (QChar c : p)
            if (c < u'0' || c > u'9')
                return false;
        const int octet = p.toInt();
        if (octet > 255)
            return false;
        v = (v << 8) | quint32(octet);
    }
    // Written only after all four parts have passed, so a failed call leaves the caller's value
    // alone. readRow passes no pointer and uses just the verdict.
    if (value)
        *value = v;
    return true;
}

Result<QList<FleetRow>> readFleetFile(const QByteArray &bytes)
{
    using R = Result<QList<FleetRow>>;
    const Result<QList<CsvRecord>> table = csvTable(bytes);
    if (!table.ok)
        return R::failure(table.error);
    const QList<CsvRecord> &records = table.value;
    const QStringList names = fleetColumns();
    // Taking the first record needs no test, as csvTable fails without one. The shorter list holds
    // Configuration and Address; if Option or ReadBack is absent, field reads it as empty.
    const Result<Fields> fieldOf = headerFields(records.first(), names, names.mid(0, 2), false);
    if (!fieldOf.ok)
        return R::failure(fieldOf.error);
    const int width = records.first().count;
    QList<FleetRow> rows;
    // Record 0 is the header.
    for (qsizetype k = 1; k < records.size(); ++k) {
        const CsvRecord &record = records[k];
        // Blank lines and rows of empty cells, which spreadsheet programs leave at the end.
        if (allEmpty(record.fields))
            continue;
        // Comes after the blank-row test, so that an empty line, with fewer fields than the
        // header, is skipped and not refused.
        if (record.count != width)
            return R::failure(QStringLiteral("line %1: %2 fields, the header has %3")
                                  .arg(record.line)
                                  .arg(record.count)
                                  .arg(width));
        const Result<FleetRow> row = readRow(record, fieldOf.value);
        if (!row.ok)
            return R::failure(row.error);
        rows.append(row.value);
    }
    // Reached with a header alone or with nothing but blank rows below it.
    if (rows.isEmpty())
        return R::failure(QStringLiteral("the file lists no device"));
    return R::success(rows);
}

Result<QList<CsvRecord>> csvTable(const QByteArray &bytes)
{
    using R = Result<QList<CsvRecord>>;
    QList<CsvRecord> records;
    if (const FileResult r = csvRecords(bytes, records); !r.ok)
        return R::failure(r.error);
    // Guarantees callers at least one record, the header, which readFleetFile relies on.
    if (records.isEmpty())
        return R::failure(QStringLiteral("the file has no header row"));
    return R::success(records);
}
