/*
 * Holds the parts of the history that need no libgit2: the file names, the form of commit messages
 * and the JSON of commits and deployments. changeMessage writes lines that are later found again
 * by their key at the start of a line, so writer and readers must change together.
 * deploymentJsonLine and deploymentFromJson are such a pair for the deployment log.
 * restoreRevision joins the two sides, handing the files read from a commit to the configuration's
 * own restore.
 */
#include "history/History.h"

#include "core/Configuration.h"
#include "history/HistoryTexts.h"
#include "text/Message.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

const QLatin1String kReasonTrailer("Reason: ");

QString trailer(const QString &message, QLatin1String key)
{
    // The last match counts, since the differences come earlier in the message and one may begin
    // with the same key. The line break before the key keeps it from matching in mid-line.
    const qsizetype at = message.lastIndexOf(u'\n' + key);
    if (at < 0)
        return {};
    // In "a\nReason: test" the break is at 1 and the key has 8 characters, so the value starts at
    // 10; with no later break it runs to the end.
    const qsizetype from = at + 1 + key.size();
    const qsizetype end = message.indexOf(u'\n', from);
    return message.mid(from, end < 0 ? -1 : end - from);
}

} // namespace

QString HistoryRepository::pathFor(const QString &appDir)
{
    return QDir(appDir).filePath(QStringLiteral("HISTORY.git"));
}

const QStringList &historyFileNames()
{
    // Comparing, committing and reading a revision all go by this list: a file not named here
    // never enters the history.
    static const QStringList names{QStringLiteral("ParGen.xml"), QStringLiteral("IEC61850_Variables.xml"),
                                   QStringLiteral("TLS_Known_Cert.xml")};
    return names;
}

QString operatingSystemUser()
{
    // A variable that is set but empty is passed over like a missing one.
    for (const char *variable : {"USER", "USERNAME", "LOGNAME"})
        if (const QString user = qEnvironmentVariable(variable); !user.isEmpty())
            return user;
#ifdef Q_OS_UNIX
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
#endif
    return QStringLiteral("unknown");
}

QString reasonOf(const QString &message)
{
    return trailer(message, kReasonTrailer);
}

QString changeMessage(const QString &name, const QString &summary, const QStringList &differences,
                      const QString &reason)
{
    // Two differences without a summary give "2 differences" and are listed below; a single one
    // becomes the subject itself and is not repeated.
    const QString subject = !summary.isEmpty()        ? summary
                            : differences.size() == 1 ? differences.first()
                            : differences.isEmpty()
                                ? QStringLiteral("saved, nothing changed")
                                : QStringLiteral("%1 differences").arg(differences.size());
    QString message = subject.section(u'\n', 0, 0) + u'\n';
    if (differences.size() > 1 || (!summary.isEmpty() && !differences.isEmpty()))
        message += u'\n' + differences.join(u'\n') + u'\n';
    // The line break after the name matters: the log matches the name up to the line's end, so
    // that A does not also find AB.
    message += u'\n' + historyConfigurationTrailer() + name + u'\n';
    // simplified turns line breaks into spaces; a reason of several lines would otherwise be read
    // back only up to its first break.
    if (!reason.trimmed().isEmpty())
        message += kReasonTrailer + reason.simplified() + u'\n';
    return message;
}

FileResult restoreRevision(const HistoryRepository &repo, Configuration &c, const QString &rev)
{
    const Result<RevisionFiles> files = repo.filesAt(c.name, rev);
    // Stops before the configuration is touched when the revision cannot be read.
    if (!files.ok)
        return FileResult::failure(files.error);
    return restoreConfigurationFiles(c, files.value, QStringLiteral("restored as it was at %1").arg(rev));
}

QJsonObject commitJson(const HistoryCommit &c)
{
    return QJsonObject{{QStringLiteral("rev"), c.rev},
                       {QStringLiteral("time"), c.time.toString(Qt::ISODate)},
                       {QStringLiteral("author"), c.author},
                       {QStringLiteral("message"), c.message},
                       {QStringLiteral("reason"), c.reason.isEmpty() ? QJsonValue() : QJsonValue(c.reason)}};
}

QByteArray deploymentJsonLine(const DeploymentRecord &r)
{
    // Compact puts the record on one line, with breaks inside values escaped; the log is split at
    // line breaks when it is read.
    return QJsonDocument(deploymentJson(r)).toJson(QJsonDocument::Compact);
}

QJsonObject deploymentJson(const DeploymentRecord &r)
{
    // An absent exit code is written as null, which keeps it apart from an exit code of 0.
    return QJsonObject{{QStringLiteral("time"), r.time},
                       {QStringLiteral("user"), r.user},
                       {QStringLiteral("configuration"), r.configuration},
                       {QStringLiteral("commit"), r.commit},
                       {QStringLiteral("address"), r.address},
                       {QStringLiteral("option"), r.option},
                       {QStringLiteral("bank1_sha256"), r.bank1Sha256},
                       {QStringLiteral("bank2_sha256"), r.bank2Sha256},
                       {QStringLiteral("outcome"), r.ok ? QStringLiteral("ok") : QStringLiteral("failed")},
                       {QStringLiteral("exit_code"), r.exitCode ? QJsonValue(*r.exitCode) : QJsonValue()},
                       {QStringLiteral("detail"), r.detail.isEmpty() ? QJsonValue() : QJsonValue(r.detail)}};
}

Result<DeploymentRecord> deploymentFromJson(const QByteArray &line)
{
    const QJsonDocument doc = QJsonDocument::fromJson(line);
    // Only text that is not a JSON object fails. A missing key below reads as an empty string or
    // 0.
    if (!doc.isObject())
        return Result<DeploymentRecord>::failure(tx(HistoryText::LogDamaged));
    const QJsonObject o = doc.object();
    DeploymentRecord r;
    r.time = o.value(QLatin1String("time")).toString();
    r.user = o.value(QLatin1String("user")).toString();
    r.configuration = o.value(QLatin1String("configuration")).toString();
    r.commit = o.value(QLatin1String("commit")).toString();
    r.address = o.value(QLatin1String("address")).toString();
    r.option = o.value(QLatin1String("option")).toInt();
    r.bank1Sha256 = o.value(QLatin1String("bank1_sha256")).toString();
    r.bank2Sha256 = o.value(QLatin1String("bank2_sha256")).toString();
    // Any outcome but "ok", a missing one included, reads as failed.
    r.ok = o.value(QLatin1String("outcome")).toString() == QLatin1String("ok");
    // null is not a number, so the exit code then stays unset.
    if (const QJsonValue code = o.value(QLatin1String("exit_code")); code.isDouble())
        r.exitCode = code.toInt();
    r.detail = o.value(QLatin1String("detail")).toString();
    return Result<DeploymentRecord>::success(r);
}
