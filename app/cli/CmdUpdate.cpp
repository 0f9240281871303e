/*
 * Updates one device with one configuration. The arguments and the address are checked first, then
 * the images are compiled and written, and the update sequence runs; its result is turned into
 * lines and an exit code. Dry runs and JSON output branch off to updateForScripts before the
 * compile step. While the sequence pings and waits it calls back into one shared Progress, which
 * keeps the dots and the full lines apart.
 */
#include "app/cli/Cli.h"

#include "app/cli/CliTexts.h"
#include "base/TerminalText.h"
#include "compiler/Compiler.h"
#include "core/Workspace.h"
#include "fleet/FleetFile.h"
#include "text/TextTable.h"
#include "update/Ticks.h"
#include "update/Update.h"
#include "text/Message.h"

#include <QDir>

namespace {

// Lets a script tell no answer (3) and a bad address (4) from an updater that did not start,
// crashed, was left running or returned a code other than 0 (5).
enum UpdateExit { ExitNotFound = 3, ExitAddress = 4, ExitUpdater = 5 };

struct UpdateArgs
{
    QString name;
    QString address;
    int option = 0;
    bool readBack = true;
};

// Only the first problem found is reported. error must come in empty, since the result is read
// from it, and u is filled even on failure: option "7" is stored as 7 while false is returned.
bool parseUpdateArgs(const CliContext &ctx, UpdateArgs &u, QString &error)
{
    u.address = ctx.value(QStringLiteral("address"));
    u.readBack = !ctx.isSet(QStringLiteral("no-read-back"));
    const QString v = ctx.value(QStringLiteral("option"));
    const QString format = ctx.value(QStringLiteral("format"));
    if (format != u"text" && format != u"json")
        error = tx(CliText::TextOrJson);
    else if (v != QLatin1String("0") && v != QLatin1String("1") && v != QLatin1String("2"))
        error = tx(CliText::BadOption, {quotedInput(v)});
    else if (ctx.args.isEmpty())
        error = tx(CliText::NoName);
    else if (ctx.args.size() > 1)
        error = tx(CliText::UnexpectedArgument, {quotedInput(ctx.args.at(1))});
    u.option = v.toInt();
    // value(0) gives an empty string when there are no arguments, where first() would read past
    // the end of the list.
    u.name = ctx.args.value(0);
    return error.isEmpty();
}

// Dots while something takes time; the lines of each step are written as they happen.
class Progress
{
public:
    explicit Progress(QTextStream &out) : m_out(out) {}
    void tick()
    {
        // Limits the dots however often this is called. With calls at 200, 400, 600 and 800 ticks
        // after construction, one dot appears at 600 and the next is due from 1100.
        if (ticksSince(m_last) < 500)
            return;
        m_last = tickCount();
        m_out << '.';
        m_out.flush();
        m_dots = true;
    }
    void endDots()
    {
        // Breaks the line only when dots are standing on it, so repeated calls add no blank lines.
        if (m_dots)
            m_out << '\n';
        m_dots = false;
        m_out.flush();
    }
    void line(const QString &text)
    {
        endDots();
        m_out << text << '\n';
        m_out.flush();
    }

private:
    QTextStream &m_out;
    quint32 m_last = tickCount();
    bool m_dots = false;
};

// The sequence reports only at its end; the first wait for the updater proves
// that the device answered and the job was written, so those lines come then.
class StartedLines
{
public:
    // Keeps references to p and ws, which must both outlive this object; the updater's path is
    // copied.
    StartedLines(Progress &p, const Workspace &ws, const QString &updater)
        : m_p(p), m_ws(ws), m_updater(updater)
    {}
    void show()
    {
        // The wait callback calls this again and again, and reportOutcome once more; only the
        // first call prints.
        if (m_shown)
            return;
        m_shown = true;
        m_p.line(tx(CliText::DeviceAnswered));
        m_p.line(tx(CliText::JobWritten, {QDir::toNativeSeparators(jobFilePath(m_ws.AppDir))}));
        m_p.line(tx(CliText::UpdaterStarted, {QDir::toNativeSeparators(m_updater)}));
        m_p.line(tx(CliText::WaitingForUpdater));
    }

private:
    Progress &m_p;
    const Workspace &m_ws;
    QString m_updater;
    bool m_shown = false;
};

// The outcomes other than Started end in the switch, after the dots are closed so that the error
// begins on a line of its own. For Started, whether the updater finished is asked before its exit
// code is looked at.
int reportOutcome(CliContext &ctx, const UpdateResult &r, const TextTable &texts, Progress &p,
                  StartedLines &started, int limitMs)
{
    switch (r.outcome) {
    case UpdateOutcome::NotFound:
        p.endDots();
        ctx.err << texts.text(1036) << "\n";
        return ExitNotFound;
    case UpdateOutcome::AddressError:
        p.endDots();
        ctx.err << texts.text(1037) << "\n";
        return ExitAddress;
    case UpdateOutcome::Failed:
        p.endDots();
        ctx.err << tx(CliText::UpdaterNotStarted, {r.error}) << "\n";
        return ExitUpdater;
    case UpdateOutcome::Started:
        break;
    }
    // Prints the lines now if the sequence returned without ever calling whileWaiting; otherwise
    // this does nothing.
    started.show();
    if (!r.updaterFinished) {
        p.line(tx(CliText::UpdaterLeftRunning, {QString::number(limitMs)}));
        return ExitUpdater;
    }
    // A negative code is reported as a crash and not shown as a number.
    if (r.updaterExitCode < 0) {
        p.line(tx(CliText::UpdaterCrashed));
        return ExitUpdater;
    }
    p.line(tx(CliText::UpdaterExitCode, {QString::number(r.updaterExitCode)}));
    return r.updaterExitCode == 0 ? int(ExitOk) : int(ExitUpdater);
}

} // namespace

// Unset or unusable: the window's limit. Kept out of the help; tests shorten it.
int updateWaitLimitMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("CONFIGURATOR_UPDATE_WAIT_MS", &ok);
    // "abc" leaves ok false and "-5" is below zero, so both give 150000; "0" is accepted and means
    // a limit of 0 ms.
    return ok && ms >= 0 ? ms : 150000;
}

int cmdUpdate(CliContext &ctx)
{
    UpdateArgs u;
    QString error;
    if (!parseUpdateArgs(ctx, u, error))
        return usageError(ctx, error);
    Workspace ws;
    TextTable texts;
    if (!startAndOpen(ctx, ws, texts, u.name))
        return ExitUsage;

    // Refused before anything is compiled or sent.
    if (const QString bad = updateAddressError(ws, u.address); !bad.isEmpty()) {
        ctx.err << texts.text(1037) << ": " << terminalText(bad) << "\n";
        return ExitAddress;
    }

    // Both forms leave before Progress exists, so no dots or step lines get into what a script
    // reads.
    if (ctx.isSet(QStringLiteral("dry-run")) || ctx.value(QStringLiteral("format")) == u"json")
        return updateForScripts(ctx, ws, texts, FleetRow{0, u.name, u.address, u.option, u.readBack});

    Progress progress(ctx.out);
    CompiledImages images;
    const FileResult built = compileAndWriteImages(ws, images);
    if (!built.ok) {
        ctx.err << built.error << "\n";
        return ExitFailed;
    }
    const QString bin = QDir::toNativeSeparators(ws.binDir());
    progress.line(tx(CliText::Compiled,
                     {QString::number(images.bank1.size()), QString::number(images.bank2.size()), bin}));
    progress.line(tx(CliText::Testing, {terminalText(u.address)}));

    UpdateEnvironment env;
    env.waitLimitMs = updateWaitLimitMs();
    env.updaterPath = findUpdater(ws);
    StartedLines started(progress, ws, env.updaterPath);
    // The callbacks refer to locals of this function, so env must not be used after it returns.
    env.whilePinging = [&progress] { progress.tick(); };
    env.whileWaiting = [&progress, &started] {
        started.show();
        progress.tick();
    };
    const std::unique_ptr<EchoClient> echo = createSystemEchoClient();
    // env only borrows the client; echo owns it and has to live until the sequence has returned.
    env.echo = echo.get();
    // The settings stay as the desktop user left them: nothing here saves them.
    const UpdateResult result = runUpdateSequence(ws, u.address, u.option, u.readBack, env);
    return reportOutcome(ctx, result, texts, progress, started, env.waitLimitMs);
}
