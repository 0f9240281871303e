/*
 * Reads a CSV list of devices into FleetRow values; a failed read returns its error and no rows.
 * readCsvTable is the general part: it takes the first record as the header, holds later ones to
 * its width and skips empty ones. readFleetFile plugs in two callbacks that share fieldOf: the
 * header callback fills it with the columns' places, and readRow then picks its cells by it.
 */
#include "fleet/FleetFile.h"

#include "base/TerminalText.h"
#include "base/TextRules.h"
#include "core/CoreTexts.h"
#include "fleet/FleetTexts.h"
#include "text/Message.h"

#include <QHash>

namespace {

// The values index the places headerFields gives for fleetColumns, so both must keep the same
// order.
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
    // A negative index stands for a column the file does not have. It reads as an empty cell, so
    // an absent Option or ReadBack gets its default.
    return index < 0 ? QString() : record.fields[index];
}

// A NUL would vanish on the way to a folder name or the updater's job: refused.
QString cellError(const CsvRecord &record)
{
    for (const QString &f : record.fields)
        if (f.contains(QChar(0)))
            return tx(FleetText::NulInCell);
    return {};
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
        return Result<FleetRow>::failure(tx(FleetText::LineError, {QString::number(record.line), why}));
    };
    // Looks at the whole record, including cells of columns that no field is read from.
    if (const QString bad = cellError(record); !bad.isEmpty())
        return fail(bad);
    if (isBlankLow(row.configuration))
        return fail(tx(FleetText::NoConfiguration));
    if (const QString bad = deviceAddressError(row.address); !bad.isEmpty())
        return fail(bad);
    // The text is matched, not parsed, so "01" or "+1" is refused although toInt would take it.
    if (option.isEmpty())
        row.option = 0;
    else if (option == u"0" || option == u"1" || option == u"2")
        row.option = option.toInt();
    else
        return fail(tx(FleetText::BadOption, {quotedInput(option)}));
    // Upper-cased above, so "y" and "n" pass too; an empty cell means yes.
    if (readBack.isEmpty() || readBack == u"Y")
        row.readBack = true;
    else if (readBack == u"N")
        row.readBack = false;
    else
        return fail(tx(FleetText::BadReadBack, {quotedInput(readBack)}));
    return Result<FleetRow>::success(row);
}

} // namespace

QStringList fleetColumns()
{
    return {QStringLiteral("Configuration"), QStringLiteral("Address"), QStringLiteral("Option"),
            QStringLiteral("ReadBack")};
}

Result<QList<FleetRow>> readFleetFile(const QByteArray &bytes)
{
    using R = Result<QList<FleetRow>>;
    const QStringList names = fleetColumns();
    Fields fieldOf;
    QList<FleetRow> rows;
    // Rows naming one configuration share its name's text: a long list stays small.
    QHash<QString, QString> sharedNames;
    // names.mid(0, 2) is Configuration and Address, the two columns that have no default in
    // readRow.
    const auto header = [&](const CsvRecord &record) {
        const Result<Fields> read = headerFields(record, names, names.mid(0, 2), false);
        fieldOf = read.value;
        return read.ok ? FileResult::success() : FileResult::failure(read.error);
    };
    const FileResult read = readCsvTable(bytes, header, [&](CsvRecord &record) {
        Result<FleetRow> row = readRow(record, fieldOf);
        if (!row.ok)
            return FileResult::failure(row.error);
        // operator[] adds a null string for a name not seen before. Later rows take the stored
        // QString, whose text is shared and not copied, in place of their own.
        QString &shared = sharedNames[row.value.configuration];
        if (shared.isNull())
            shared = row.value.configuration;
        row.value.configuration = shared;
        rows.append(std::move(row.value));
        return FileResult::success();
    });
    if (!read.ok)
        return R::failure(read.error);
    // A header alone, or one followed by nothing but empty rows, is an error and not an empty
    // list.
    if (rows.isEmpty())
        return R::failure(tx(FleetText::NoDevice));
    return R::success(rows);
}

FileResult readCsvTable(const QByteArray &bytes, const std::function<FileResult(const CsvRecord &)> &header,
                        const std::function<FileResult(CsvRecord &)> &row)
{
    // -1 until the header has been read, then the number of cells a row must have.
    int width = -1;
    // Record by record: memory follows what the reader keeps, not the cells read.
    const FileResult read = forEachCsvRecord(bytes, [&](CsvRecord &record) {
        if (width < 0) {
            width = record.count;
            return header(record);
        }
        // Blank lines and rows of empty cells, which spreadsheet programs leave at the end.
        if (allEmpty(record.fields))
            return FileResult::success();
        // Checked after the empty rows, since a blank line would otherwise fail under a header of
        // several columns. The equal width also keeps places found in the header valid for the
        // row.
        if (record.count != width)
            return FileResult::failure(
                tx(CoreText::CsvFieldCount,
                   {QString::number(record.line), QString::number(record.count), QString::number(width)}));
        return row(record);
    });
    // A width still at -1 means that not one record came, so the header callback never ran.
    if (read.ok && width < 0)
        return FileResult::failure(tx(CoreText::CsvNoHeader));
    return read;
}
