/*
 * Updates the devices of a fleet file in one run. The rows are read, and for a retry cut down with
 * an earlier report; then the report's place is tried and the rows are checked, and the run starts
 * only if none is refused. During the run, callbacks drive FleetProgress and an interrupt is
 * polled. The resulting reports feed the summary, the report file and the exit code.
 */
#include "app/cli/Cli.h"
#include "app/cli/CliOptions.h"
#include "app/cli/CliTexts.h"
#include "app/cli/Console.h"

#include "base/FileWrite.h"
#include "base/TerminalText.h"
#include "core/Workspace.h"
#include "fleet/FleetReport.h"
#include "fleet/Preflight.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>

namespace {

struct FleetArgs
{
    QString file;
    QString report;
    QString retryFrom;
    bool dryRun = false;
    bool strict = false;
};

bool parseFleetArgs(const CliContext &ctx, FleetArgs &a, QString &error)
{
    if (ctx.args.size() != 1) {
        error = tx(CliText::OneFleetFile);
        return false;
    }
    a.file = ctx.args.first();
    a.dryRun = ctx.isSet(QStringLiteral("dry-run"));
    a.strict = ctx.isSet(QStringLiteral("strict"));
    // The folder the user named, its links resolved once; one placed later is refused.
    a.report = ctx.value(QStringLiteral("report"));
    // An empty path means that no report was asked for and has to stay empty: reportWritable and
    // writeReport both test for that.
    if (!a.report.isEmpty())
        a.report = userNamedPath(a.report);
    a.retryFrom = ctx.value(QStringLiteral("retry-failed"));
    // The report replaces its file whole: never the list it reports on.
    if (!a.report.isEmpty()
        && QFileInfo(a.report).absoluteFilePath() == QFileInfo(userNamedPath(a.file)).absoluteFilePath()) {
        // Absolute paths are compared, so "list.csv" and "./list.csv" in the same folder count as
        // one file.
        error = tx(CliText::ReportOverList);
        return false;
    }
    return true;
}

// The fleet file's rows, only those an earlier report lists as not ok with
// --retry-failed; ExitOk, or the exit code once the reason went to ctx.err.
int readRows(CliContext &ctx, const FleetArgs &a, QList<FleetRow> &rows)
{
    QByteArray bytes;
    if (const int code = readInputFile(ctx, a.file, bytes); code != ExitOk)
        return code;
    const Result<QList<FleetRow>> read = readFleetFile(bytes);
    if (!read.ok) {
        ctx.err << terminalText(a.file) << ": " << terminalText(read.error) << "\n";
        return ExitUsage;
    }
    rows = read.value;
    if (a.retryFrom.isEmpty())
        return ExitOk;
    if (const int code = readInputFile(ctx, a.retryFrom, bytes); code != ExitOk)
        return code;
    const Result<QList<RetryKey>> failed = failedInReport(bytes);
    if (!failed.ok) {
        ctx.err << terminalText(a.retryFrom) << ": " << terminalText(failed.error) << "\n";
        return ExitUsage;
    }
    // Can leave no rows, when none of them failed in the earlier report; cmdUpdateFleet then says
    // so and ends with ExitOk.
    rows = rowsToRetry(rows, failed.value);
    return ExitOk;
}

bool writeReport(CliContext &ctx, const QString &path, const QList<DeviceReport> &reports)
{
    // No report asked for counts as written, so the run's own exit code stands.
    if (path.isEmpty())
        return true;
    const FileResult written = writeFileAtomic(path, reportBytes(path, reports));
    if (!written.ok)
        ctx.err << tx(CliText::ReportNotWritten, {written.error}) << "\n";
    return written.ok;
}

// Refused before the first device rather than after the last: a temporary file
// is made beside the report and removed again.
bool reportWritable(CliContext &ctx, const QString &path)
{
    if (path.isEmpty())
        return true;
    const Result<PreparedFile> probe = prepareFileAtomic(path, QByteArray());
    if (!probe.ok)
        ctx.err << tx(CliText::ReportNotWritable, {probe.error}) << "\n";
    return probe.ok;
}

// The per-device lines, and on a terminal one overall line redrawn below them.
class FleetProgress
{
public:
    // The timer starts with the object, so the time in the overall line counts from here. Whether
    // output is a terminal is asked once and kept.
    FleetProgress(QTextStream &out, qsizetype total) : m_out(out), m_total(total), m_tty(stdoutIsTerminal())
    {
        m_timer.start();
    }
    void ended(const DeviceReport &r)
    {
        ++m_done;
        // Adds 1 for every outcome but Ok. The counts are raised before draw, so the overall line
        // already includes this device.
        m_failed += r.outcome != DeviceOutcome::Ok;
        // The order matters on a terminal: the overall line is erased, the device's line takes its
        // place and the overall line is drawn again beneath it.
        clear();
        m_out << terminalText(deviceLine(r)) << "\n";
        draw();
    }
    void waiting()
    {
        // Called repeatedly while a device is busy, but redraws just once, when the interrupt is
        // first seen. This changes only the display; the run learns of the interrupt through
        // env.cancelled.
        if (m_stopping || !interruptRequested())
            return;
        m_stopping = true;
        clear();
        draw();
    }
    void clear()
    {
        // Returns to the first column and erases to the end of the line, so a shorter text leaves
        // no tail of the longer one. Files and pipes get no control codes.
        if (m_tty)
            m_out << "\r\033[K";
    }
    void draw()
    {
        // After the last device nothing is drawn: with 3 devices, the third call of ended makes
        // m_done equal m_total and only the flush is left.
        if (m_tty && m_done < m_total) {
            const QString line = overallLine(m_done, m_total, m_failed, double(m_timer.elapsed()) / 1000.0);
            m_out << (m_stopping ? tx(CliText::Stopping, {line}) : line);
        }
        // The overall line has no line end, so it needs the flush to show up at once.
        m_out.flush();
    }

private:
    QTextStream &m_out;
    qsizetype m_total;
    bool m_tty;
    QElapsedTimer m_timer;
    qsizetype m_done = 0;
    qsizetype m_failed = 0;
    bool m_stopping = false;
};

// Success needs each device ok: 4 of 5 gives ExitFailed, also when the fifth was merely not
// reached.
int summarise(CliContext &ctx, const QList<DeviceReport> &reports)
{
    qsizetype ok = 0;
    QStringList notReached;
    for (const DeviceReport &r : reports) {
        ok += r.outcome == DeviceOutcome::Ok;
        if (r.outcome == DeviceOutcome::NotRun)
            notReached.append(r.row.address);
    }
    ctx.out << tx(CliText::DevicesOk, {QString::number(ok), QString::number(reports.size())}) << "\n";
    if (!notReached.isEmpty())
        ctx.out << terminalText(tx(CliText::NotReached, {notReached.join(QStringLiteral(", "))})) << "\n";
    return ok == reports.size() ? int(ExitOk) : int(ExitFailed);
}

} // namespace

int cmdUpdateFleet(CliContext &ctx)
{
    FleetArgs a;
    QString error;
    if (!parseFleetArgs(ctx, a, error))
        return usageError(ctx, error);
    QList<FleetRow> rows;
    if (const int code = readRows(ctx, a, rows); code != ExitOk)
        return code;
    if (rows.isEmpty()) {
        ctx.out << tx(CliText::NothingToRetry) << "\n";
        return ExitOk;
    }
    // A dry run writes no report, so its path is not tried.
    if (!a.dryRun && !reportWritable(ctx, a.report))
        return ExitFailed;
    Workspace ws;
    TextTable texts;
    startUp(ws, texts, ctx.appDir);

    PreflightOptions options;
    options.strict = a.strict;
    const QList<RowCheck> checks = preflight(ws, texts, rows, options);
    ctx.out << preflightTable(rows, checks);
    if (a.dryRun)
        return anyRefused(checks) ? ExitFailed : ExitOk;
    // One refused row holds back the whole fleet, and no device is updated.
    if (anyRefused(checks)) {
        ctx.err << tx(CliText::ChecksRefused) << "\n";
        // The result is not needed: the command fails either way, and writeReport has already
        // printed its error.
        writeReport(ctx, a.report, refusalReports(rows, checks));
        return ExitFailed;
    }

    FleetProgress progress(ctx.out, rows.size());
    const std::unique_ptr<EchoClient> echo = createSystemEchoClient();
    FleetEnvironment env;
    env.update.echo = echo.get();
    env.update.waitLimitMs = updateWaitLimitMs();
    env.update.whilePinging = [&progress] { progress.waiting(); };
    env.update.whileWaiting = [&progress] { progress.waiting(); };
    env.update.inChild = updaterIgnoresInterrupt();
    env.cancelled = [] { return interruptRequested(); };
    env.deviceEnded = [&progress](qsizetype, const DeviceReport &r) { progress.ended(r); };
    // An old interrupt is dropped before the catching begins; the other way round, a Ctrl+C
    // pressed between the two calls would be lost.
    clearInterrupt();
    catchInterrupt();
    ctx.out << "\n";
    progress.draw();
    const QList<DeviceReport> reports = runFleet(ws, rows, env);
    // A run stopped early can leave the overall line standing, and the summary would be written
    // onto it.
    progress.clear();
    const int code = summarise(ctx, reports);
    // The report is written whatever the summary says, and failing to write it turns even a fully
    // successful run into ExitFailed.
    return writeReport(ctx, a.report, reports) ? code : int(ExitFailed);
}
