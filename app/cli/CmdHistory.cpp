/*
 * Shows the commits of a configuration and the records of its deployments, as text or JSON. Both
 * lists are read from the history repository, the deployments are filtered by name and address,
 * and one of the two printers gets the result. When the deployments option is set, the printers
 * receive a null commit list. Without a repository both lists stay empty and the command still
 * returns ExitOk.
 */
#include "app/cli/ConfigurationFiles.h"
#include "base/TerminalText.h"
#include "history/History.h"
#include "history/HistoryTexts.h"
#include "text/Message.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString outcomeText(const DeploymentRecord &d)
{
    const QString outcome = tx(d.ok ? HistoryText::Ok : HistoryText::Failed);
    // A detail of "timeout" adds " (timeout)" to the outcome; an empty one adds nothing, not even
    // the parentheses.
    return d.detail.isEmpty() ? outcome : outcome + QStringLiteral(" (") + d.detail + u')';
}

void printText(CliContext &ctx, const QString &name, const QList<HistoryCommit> *commits,
               const QList<DeploymentRecord> &deployments)
{
    // Null means that the commits were not asked for, and their section is left out. An empty list
    // still prints the heading, followed by the None text.
    if (commits) {
        ctx.out << terminalText(tx(HistoryText::ChangesOf, {name})) << "\n";
        for (const HistoryCommit &c : *commits) {
            // Only the first line of the message is shown, which keeps each commit on its own
            // line.
            ctx.out << terminalText(tx(HistoryText::CommitLine, {c.rev, c.time.toString(Qt::ISODate),
                                                                 c.author, c.message.section(u'\n', 0, 0)}))
                    << "\n";
            if (!c.reason.isEmpty())
                ctx.out << terminalText(tx(HistoryText::ReasonLine, {c.reason})) << "\n";
        }
        if (commits->isEmpty())
            ctx.out << tx(HistoryText::None) << "\n";
    }
    ctx.out << tx(HistoryText::DeploymentsHeading) << "\n";
    for (const DeploymentRecord &d : deployments)
        ctx.out << terminalText(
            tx(HistoryText::DeploymentLine, {d.time, d.configuration, d.address, d.user,
                                             QString::number(d.option), d.commit, outcomeText(d)}))
                << "\n";
    if (deployments.isEmpty())
        ctx.out << tx(HistoryText::None) << "\n";
}

void printJson(CliContext &ctx, const QList<HistoryCommit> *commits,
               const QList<DeploymentRecord> &deployments)
{
    QJsonObject o;
    // As in the text output, null and empty differ: null leaves out the key "commits", an empty
    // list gives an empty array.
    if (commits) {
        QJsonArray list;
        for (const HistoryCommit &c : *commits)
            list.append(commitJson(c));
        o.insert(QStringLiteral("commits"), list);
    }
    QJsonArray list;
    for (const DeploymentRecord &d : deployments)
        list.append(deploymentJson(d));
    o.insert(QStringLiteral("deployments"), list);
    ctx.out << QString::fromUtf8(QJsonDocument(o).toJson());
}

} // namespace

int cmdHistory(CliContext &ctx)
{
    const QString format = ctx.value(QStringLiteral("format"));
    const bool onlyDeployments = ctx.isSet(QStringLiteral("deployments"));
    const QString address = ctx.value(QStringLiteral("address"));
    // The name may be missing only with the deployments option, because the commit log is read for
    // one name.
    if (ctx.args.size() > 1 || (ctx.args.isEmpty() && !onlyDeployments)
        || (format != u"text" && format != u"json"))
        return usageError(ctx, tx(HistoryText::HistoryArguments));
    if (!address.isEmpty() && !onlyDeployments)
        return usageError(ctx, tx(HistoryText::AddressWithDeployments));
    const QString name = ctx.args.value(0);
    Workspace ws;
    TextTable texts;
    // With a name the workspace is opened on it. Without one the comma expression only runs
    // startUp and yields false, so that branch never returns ExitUsage.
    if (!name.isEmpty() ? !startAndOpen(ctx, ws, texts, name) : (startUp(ws, texts, ctx.appDir), false))
        return ExitUsage;
    std::shared_ptr<HistoryRepository> repo;
    if (const int code = openHistory(ctx, ws, repo); code != ExitOk)
        return code;
    QList<HistoryCommit> commits;
    QList<DeploymentRecord> deployments;
    if (repo) {
        Result<QList<DeploymentRecord>> all = repo->deployments();
        // An empty success stands in for the log when only deployments are wanted, so the check
        // below can treat both results alike.
        Result<QList<HistoryCommit>> log =
            onlyDeployments ? Result<QList<HistoryCommit>>::success({}) : repo->log(name);
        if (!all.ok || !log.ok) {
            ctx.err << terminalText(tx(HistoryText::Off, {all.ok ? log.error : all.error})) << "\n";
            return ExitUsage;
        }
        commits = log.value;
        // An empty name or address matches every record; when both are given, a record has to
        // match both.
        for (const DeploymentRecord &d : all.value)
            if ((name.isEmpty() || d.configuration == name) && (address.isEmpty() || d.address == address))
                deployments << d;
    }
    const QList<HistoryCommit> *shown = onlyDeployments ? nullptr : &commits;
    if (format == u"json")
        printJson(ctx, shown, deployments);
    else
        printText(ctx, name, shown, deployments);
    return ExitOk;
}
