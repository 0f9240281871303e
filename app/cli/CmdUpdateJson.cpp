/*
 * Runs or checks a single device for scripts. updateForScripts either hands a dry run to the
 * checks, which print a table or JSON, or sends the row through the fleet code and prints one JSON
 * object. Both objects begin with the same fields of the row and use null for what is not known.
 * The exit code follows the verdict of the checks or the outcome of the run.
 */
#include "app/cli/Cli.h"

#include "compiler/Compiler.h"
#include "core/Workspace.h"
#include "fleet/Preflight.h"
#include "text/TextTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonObject rowJson(const FleetRow &row)
{
    return {{QStringLiteral("configuration"), row.configuration},
            {QStringLiteral("address"), row.address},
            {QStringLiteral("option"), row.option},
            {QStringLiteral("read_back"), row.readBack}};
}

QJsonValue orNull(const QString &text)
{
    // A default QJsonValue is null, so a script sees a missing text as null and not as "".
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

void print(CliContext &ctx, const QJsonObject &o)
{
    ctx.out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

// The checks alone, and the images' hashes compiled in memory: nothing is written.
int dryRun(CliContext &ctx, const Workspace &ws, const TextTable &texts, const FleetRow &row)
{
    // One row goes in and its check comes out; value(0) would give a default RowCheck for an empty
    // list instead of reading past its end.
    const RowCheck check = preflight(ws, texts, {row}, {}).value(0);
    if (ctx.value(QStringLiteral("format")) != u"json") {
        ctx.out << preflightTable({row}, {check});
        return check.verdict == RowVerdict::Refused ? ExitFailed : ExitOk;
    }
    CompiledImages images;
    // A failed compile does not end the dry run: both hashes become null and the verdict, errors
    // and notes are still printed.
    const bool compiled = Compile_Images(ws, images).ok;
    QJsonObject o = rowJson(row);
    o.insert(QStringLiteral("outcome"), verdictText(check.verdict));
    o.insert(QStringLiteral("errors"), QJsonArray::fromStringList(check.errors));
    o.insert(QStringLiteral("notes"), QJsonArray::fromStringList(check.notes));
    o.insert(QStringLiteral("bank1_sha256"), compiled ? QJsonValue(imageSha256(images.bank1)) : QJsonValue());
    o.insert(QStringLiteral("bank2_sha256"), compiled ? QJsonValue(imageSha256(images.bank2)) : QJsonValue());
    print(ctx, o);
    return check.verdict == RowVerdict::Refused ? ExitFailed : ExitOk;
}

// The exit codes of the text form: 3 no answer, 5 the updater failed.
int exitCodeOf(DeviceOutcome outcome)
{
    // There is no 4 for a bad address here, because cmdUpdate returns that before it calls
    // updateForScripts.
    switch (outcome) {
    case DeviceOutcome::Ok:
        return ExitOk;
    case DeviceOutcome::Unreachable:
        return 3;
    case DeviceOutcome::UpdaterFailed:
        return 5;
    case DeviceOutcome::NotRun:
    case DeviceOutcome::Refused:
        break;
    }
    return ExitFailed;
}

} // namespace

// One device as a fleet of one, so that scripts get what a fleet report says of it.
int updateForScripts(CliContext &ctx, const Workspace &ws, const TextTable &texts, const FleetRow &row)
{
    if (ctx.isSet(QStringLiteral("dry-run")))
        return dryRun(ctx, ws, texts, row);
    const std::unique_ptr<EchoClient> echo = createSystemEchoClient();
    // The progress callbacks stay unset, so nothing but the JSON object is printed from here.
    FleetEnvironment env;
    env.update.echo = echo.get();
    env.update.waitLimitMs = updateWaitLimitMs();
    const DeviceReport r = runFleet(ws, {row}, env).value(0);
    QJsonObject o = rowJson(row);
    // Three states are kept apart: true, false, and null when the report holds no answer to the
    // question.
    o.insert(QStringLiteral("reachable"), r.reachable ? QJsonValue(*r.reachable) : QJsonValue());
    o.insert(QStringLiteral("bank1_sha256"), orNull(r.bank1Sha256));
    o.insert(QStringLiteral("bank2_sha256"), orNull(r.bank2Sha256));
    // Spaces become underscores, so an outcome of several words is a single token for scripts.
    o.insert(QStringLiteral("outcome"), outcomeText(r.outcome).replace(u' ', u'_'));
    o.insert(QStringLiteral("exit_code"), r.exitCode ? QJsonValue(*r.exitCode) : QJsonValue());
    o.insert(QStringLiteral("detail"), orNull(r.detail));
    o.insert(QStringLiteral("seconds"), r.seconds);
    print(ctx, o);
    return exitCodeOf(r.outcome);
}
