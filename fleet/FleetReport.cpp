/*
 * Turns device reports into CSV or JSON, reads such a report back to find what to run again, and
 * words the progress lines. Both writers take their column order from reportColumns, and both
 * readers look their columns up through its indices 0, 1, 2 and 9, so the list, csvFields and
 * jsonObject have to change together. On the way back, failedInReport picks the reader by the
 * first character, each reader builds its keys through keyOf, and rowsToRetry filters the fleet
 * rows with them. No state is kept between calls.
 */
#include "fleet/FleetReport.h"

#include "base/TerminalText.h"
#include "base/TextRules.h"
#include "core/CoreTexts.h"
#include "fleet/FleetTexts.h"
#include "text/Message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtMath>

namespace {

// Fixed notation with three decimals and a point whatever the locale, so 1.2 gives "1.200".
QString seconds(double s)
{
    return QString::number(s, 'f', 3);
}

// Empty for a device that never started; the CSV cell then stays empty and orNull makes it null in
// the JSON.
QString started(const DeviceReport &r)
{
    return r.startedUtc.isValid() ? r.startedUtc.toUTC().toString(Qt::ISODate) : QString();
}

// Ten cells in exactly the order of reportColumns, since nothing but the position ties a cell to
// its header. An unset optional gives an empty cell, so a device that was not tested differs from
// one that did not answer ("N").
QStringList csvFields(const DeviceReport &r)
{
    return {r.row.address,
            r.row.configuration,
            QString::number(r.row.option),
            r.reachable ? (*r.reachable ? QStringLiteral("Y") : QStringLiteral("N")) : QString(),
            r.bank1Sha256,
            r.bank2Sha256,
            r.exitCode ? QString::number(*r.exitCode) : QString(),
            started(r),
            r.startedUtc.isValid() ? seconds(r.seconds) : QString(),
            outcomeText(r.outcome)};
}

QJsonValue orNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// The JSON counterpart of csvFields: the option and exit code stay numbers, reachable stays a
// boolean, and the seconds are not rounded to three decimals.
QJsonObject jsonObject(const DeviceReport &r)
{
    const QStringList keys = reportColumns();
    QJsonObject o;
    o.insert(keys[0], r.row.address);
    o.insert(keys[1], r.row.configuration);
    o.insert(keys[2], r.row.option);
    o.insert(keys[3], r.reachable ? QJsonValue(*r.reachable) : QJsonValue());
    o.insert(keys[4], orNull(r.bank1Sha256));
    o.insert(keys[5], orNull(r.bank2Sha256));
    o.insert(keys[6], r.exitCode ? QJsonValue(*r.exitCode) : QJsonValue());
    o.insert(keys[7], orNull(started(r)));
    o.insert(keys[8], r.startedUtc.isValid() ? QJsonValue(r.seconds) : QJsonValue());
    o.insert(keys[9], outcomeText(r.outcome));
    return o;
}

// One value as JSON text, escaped as the JSON writer escapes it.
QByteArray jsonText(const QJsonValue &value)
{
    // The value is wrapped in an array of one because a JSON document holds an array or an object
    // at its top; cutting the first and last byte takes the brackets off again, so ["ok"] becomes
    // "ok" with its quotes.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Builds the key both readers collect. The address goes through trimLow but the configuration is
// kept as written, and an option other than 0, 1 or 2 is an error, so toInt cannot fail here.
Result<RetryKey> keyOf(const QString &address, const QString &configuration, const QString &option)
{
    const QString o = trimLow(option);
    if (o != u"0" && o != u"1" && o != u"2")
        return Result<RetryKey>::failure(tx(FleetText::BadOption, {quotedInput(option)}));
    return Result<RetryKey>::success({trimLow(address), configuration, o.toInt()});
}

Result<QList<RetryKey>> failedInJson(const QByteArray &bytes)
{
    using R = Result<QList<RetryKey>>;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // A document that parses but has an object at its top also ends here; it has no parse error to
    // quote, hence the second text.
    if (!doc.isArray())
        return R::failure(error.error != QJsonParseError::NoError ? error.errorString()
                                                                  : tx(FleetText::NotJsonArray));
    const QStringList keys = reportColumns();
    QList<RetryKey> failed;
    int n = 0;
    for (const QJsonValue &v : doc.array()) {
        ++n;
        // An element that is no object becomes an empty one, so the test for the keys below
        // refuses it with its row number, counted from 1.
        const QJsonObject o = v.toObject();
        if (!o.value(keys[0]).isString() || !o.value(keys[1]).isString() || !o.value(keys[9]).isString())
            return R::failure(tx(FleetText::RowKeysMissing, {QString::number(n)}));
        // The option may be a number, as reportJson writes it, or a string; a missing one turns
        // into an empty string, which keyOf refuses.
        const QJsonValue option = o.value(keys[2]);
        const Result<RetryKey> key =
            keyOf(o.value(keys[0]).toString(), o.value(keys[1]).toString(),
                  option.isDouble() ? QString::number(option.toInt()) : option.toString());
        if (!key.ok)
            return R::failure(tx(CoreText::RowField, {QString::number(n), key.error}));
        // Everything but "ok" is collected, so devices that were refused or not run are tried
        // again too.
        if (o.value(keys[9]).toString() != outcomeText(DeviceOutcome::Ok))
            failed.append(key.value);
    }
    return R::success(failed);
}

// The header callback stores in "at" where the used columns stand, and the row callback reads its
// cells through it. This relies on readCsvTable calling header first and stopping at the first
// failure.
Result<QList<RetryKey>> failedInCsv(const QByteArray &bytes)
{
    using R = Result<QList<RetryKey>>;
    const QStringList keys = reportColumns();
    // The order here decides what at[0] to at[3] mean: address, configuration, option, outcome.
    const QStringList used{keys[0], keys[1], keys[2], keys[9]};
    QList<int> at;
    QList<RetryKey> failed;
    const auto header = [&](const CsvRecord &rec) {
        const Result<QList<int>> fields = headerFields(rec, used, used, true);
        at = fields.value;
        return fields.ok ? FileResult::success() : FileResult::failure(fields.error);
    };
    const FileResult read = readCsvTable(bytes, header, [&](CsvRecord &rec) {
        const Result<RetryKey> key = keyOf(rec.fields[at[0]], rec.fields[at[1]], rec.fields[at[2]]);
        if (!key.ok)
            return FileResult::failure(tx(FleetText::LineError, {QString::number(rec.line), key.error}));
        if (trimLow(rec.fields[at[3]]) != outcomeText(DeviceOutcome::Ok))
            failed.append(key.value);
        return FileResult::success();
    });
    // One bad line discards the keys gathered so far, so a damaged report never gives a partial
    // retry list.
    return read.ok ? R::success(failed) : R::failure(read.error);
}

} // namespace

QStringList reportColumns()
{
    return {QStringLiteral("Address"),   QStringLiteral("Configuration"), QStringLiteral("Option"),
            QStringLiteral("Reachable"), QStringLiteral("Bank1_SHA256"),  QStringLiteral("Bank2_SHA256"),
            QStringLiteral("Exit_Code"), QStringLiteral("Started_UTC"),   QStringLiteral("Seconds"),
            QStringLiteral("Outcome")};
}

QByteArray reportCsv(const QList<DeviceReport> &reports)
{
    QStringList lines{reportColumns().join(u',')};
    for (const DeviceReport &r : reports) {
        QStringList fields;
        for (const QString &f : csvFields(r))
            fields.append(csvField(f, u','));
        lines.append(fields.join(u','));
    }
    return QByteArray("\xEF\xBB\xBF")
           + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray reportJson(const QList<DeviceReport> &reports)
{
    // Written by hand so that each object keeps the columns' order, one device per line.
    const QStringList keys = reportColumns();
    QByteArray out = "[";
    for (qsizetype i = 0; i < reports.size(); ++i) {
        const QJsonObject o = jsonObject(reports[i]);
        out += i == 0 ? "\n  {" : ",\n  {";
        // Walks the column list instead of the object, because QJsonObject hands out its keys
        // sorted by name.
        for (qsizetype k = 0; k < keys.size(); ++k) {
            out += (k == 0 ? "" : ", ") + jsonText(keys[k]) + ": " + jsonText(o.value(keys[k]));
        }
        out += "}";
    }
    // Without devices the result is "[]" and a line end.
    return out + (reports.isEmpty() ? "]\n" : "\n]\n");
}

QByteArray reportBytes(const QString &path, const QList<DeviceReport> &reports)
{
    return path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive) ? reportJson(reports)
                                                                      : reportCsv(reports);
}

Result<QList<RetryKey>> failedInReport(const QByteArray &bytes)
{
    // The BOM is no white space to trimmed(), so it has to go before the first character can be
    // tested. The CSV reader gets the untouched bytes, as it takes a BOM itself. Empty input has
    // no first character and goes to the CSV reader, which fails for want of a header.
    QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    const QByteArray start = body.trimmed().left(1);
    return start == "[" || start == "{" ? failedInJson(body) : failedInCsv(bytes);
}

// Going through the rows and not the keys keeps the fleet file's order; a key that matches no row
// is passed over.
QList<FleetRow> rowsToRetry(const QList<FleetRow> &rows, const QList<RetryKey> &failed)
{
    QList<FleetRow> again;
    for (const FleetRow &row : rows)
        if (failed.contains(RetryKey{row.address, row.configuration, row.option}))
            again.append(row);
    return again;
}

QString deviceLine(const DeviceReport &r)
{
    const QStringList args{r.row.address, r.row.configuration, outcomeLabel(r.outcome), seconds(r.seconds),
                           r.detail};
    return tx(r.detail.isEmpty() ? FleetText::DeviceLine : FleetText::DeviceLineWhy, args);
}

QString overallLine(qsizetype done, qsizetype total, qsizetype failed, double secondsSoFar)
{
    QStringList args{QString::number(done), QString::number(total), QString::number(failed)};
    // Without a finished device there is no average to work from (and a division by zero), and
    // with all finished nothing is left to estimate.
    if (done <= 0 || done >= total)
        return tx(FleetText::Overall, args);
    // Average time per finished device times the devices left, rounded up: 3 of 10 done in 90 s
    // gives 30 * 7 = 210 s.
    const qint64 left = qCeil(secondsSoFar / double(done) * double(total - done));
    // From 120 s on, minutes are shown, rounded to the nearest: 210 s gives 240 / 60 = 4.
    args.append(QString::number(left >= 120 ? (left + 30) / 60 : left));
    return tx(left >= 120 ? FleetText::OverallMinutes : FleetText::OverallSeconds, args);
}
