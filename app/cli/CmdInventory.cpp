/*
 * Reads an inventory of the projects folder for a given moment and number of days and prints it as
 * an aligned table, CSV or JSON. The options are checked before the folder is opened. The exit
 * code does not depend on the format: it is ExitFailed as soon as something counts as expiring, so
 * a script can use it without parsing the output.
 */
#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"

#include "base/TerminalText.h"
#include "core/Workspace.h"
#include "lint/Inventory.h"
#include "text/Message.h"

namespace {

// The columns of the text output: the long hashes and the error only in their own places.
QString textTable(const Inventory &inventory)
{
    const QStringList keys = inventoryKeys();
    const QStringList hidden = {"error", "bank1_sha256", "bank2_sha256"};
    QList<QStringList> cells;
    QStringList header;
    // The text number follows the position among all keys, hidden ones included: the key at index
    // 2 takes text 3222 even if an earlier one is hidden. A new key therefore needs its text at
    // the same position.
    for (qsizetype n = 0; n < keys.size(); ++n)
        if (!hidden.contains(keys[n]))
            header << tx(3220 + int(n));
    cells << header;
    QStringList errors;
    for (const InventoryRow &r : inventory.rows) {
        const QStringList values = inventoryValues(inventory, r);
        QStringList line;
        for (qsizetype n = 0; n < keys.size(); ++n) {
            if (hidden.contains(keys[n]))
                continue;
            // The values are matched to the keys by index, so both lists must have the same order
            // and length.
            const QString &v = values[n];
            // An empty value becomes a dash, which keeps the column visibly filled.
            line << (v == u"true"    ? tx(3238)
                     : v == u"false" ? tx(3239)
                     : v.isEmpty()   ? QStringLiteral("-")
                                     : v);
        }
        cells << line;
        if (!r.error.isEmpty())
            errors << r.name + QStringLiteral(": ") + r.error;
    }
    // The header is the first line of cells, so it counts for the widths too: a header of 4
    // characters over a value of 7 gives a width of 7.
    QList<qsizetype> widths(header.size(), 0);
    for (const QStringList &line : cells)
        for (qsizetype n = 0; n < line.size(); ++n)
            widths[n] = std::max(widths[n], line[n].size());
    QString out;
    for (const QStringList &line : cells) {
        QStringList padded;
        // The last column is not padded, which avoids trailing blanks.
        for (qsizetype n = 0; n < line.size(); ++n)
            padded << (n + 1 < line.size() ? line[n].leftJustified(widths[n]) : line[n]);
        out += terminalText(padded.join(QStringLiteral("  "))) + u'\n';
    }
    // Errors follow the table, each with its row's name, because their column is hidden above.
    for (const QString &e : errors)
        out += terminalText(e) + u'\n';
    return out;
}

} // namespace

int cmdInventory(CliContext &ctx)
{
    const QString format = ctx.value(QStringLiteral("format"));
    if (!ctx.args.isEmpty() || (format != u"text" && format != u"csv" && format != u"json"))
        return usageError(ctx, tx(CliText::InventoryArguments));
    QDateTime at;
    int days = 0;
    if (const int code = checkMomentOptions(ctx, at, days); code != ExitOk)
        return code;
    Workspace ws;
    if (const int code = openProjectsFolder(ctx, ws); code != ExitOk)
        return code;
    const Inventory inventory = readInventory(ws, at, days);
    if (format == u"json") {
        ctx.out << QString::fromUtf8(inventoryJson(inventory));
    } else if (format == u"csv") {
        // Decoding would drop the BOM; the stream encodes it back as UTF-8.
        ctx.out << QChar(0xFEFF) << QString::fromUtf8(inventoryCsv(inventory).mid(3));
    } else {
        ctx.out << textTable(inventory);
        int expiring = 0;
        for (const InventoryRow &r : inventory.rows)
            expiring += rowExpiring(r, at, days) ? 1 : 0;
        // The summary gives the expiring rows, all rows and the number of days, in that order.
        ctx.out << tx(
            3240, {QString::number(expiring), QString::number(inventory.rows.size()), QString::number(days)})
                << "\n";
    }
    return anyExpiring(inventory) ? ExitFailed : ExitOk;
}
