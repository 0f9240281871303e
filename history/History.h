#pragma once

#include "base/Result.h"
#include "core/ChangeRecorder.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

struct git_repository;

// One commit of a configuration's files.
struct HistoryCommit
{
    QString rev; // as printed: the first 12 digits of its id
    QDateTime time; // UTC
    QString author;
    QString message;
    QString reason; // empty for none
};

// A configuration's files at one revision, by file name; a file it lacked is absent.
using RevisionFiles = QList<QPair<QString, QByteArray>>;

// The history of a workspace's configurations: a bare Git repository beside PROJECTS, one
// folder per configuration on one branch, and the deployment log on a branch of its own.
class HistoryRepository
{
public:
    // The repository of the workspace whose folder is appDir.
    static QString pathFor(const QString &appDir);
    // create: make it (owner-only) when it is missing; else a missing one is null (no history
    // yet). A repository that does not read fails.
    static Result<std::shared_ptr<HistoryRepository>> open(const QString &path, bool create);
    ~HistoryRepository();
    HistoryRepository(const HistoryRepository &) = delete;
    HistoryRepository &operator=(const HistoryRepository &) = delete;

    // Whether the newest commit holds exactly what dir holds for configuration name.
    Result<bool> matches(const QString &name, const QString &dir) const;
    // Commits dir's files as configuration name's; allowEmpty: even when they did not change.
    // The revision, or empty when nothing was committed.
    Result<QString> commitFiles(const QString &name, const QString &dir, const QString &author,
                                const QString &message, bool allowEmpty);
    // Newest first; limit 0: all.
    Result<QList<HistoryCommit>> log(const QString &name, int limit = 0) const;
    // A revision of name as the history prints it, or "~N", the Nth before its newest.
    Result<QString> resolve(const QString &name, const QString &rev) const;
    Result<RevisionFiles> filesAt(const QString &name, const QString &rev) const;

    Result<> appendDeployment(const DeploymentRecord &record);
    // Newest first.
    Result<QList<DeploymentRecord>> deployments() const;

private:
    explicit HistoryRepository(git_repository *repo);
    git_repository *m_repo;
};

// The files a commit of a configuration holds, in the order the tool writes them.
const QStringList &historyFileNames();

// The operating system's user: whose changes they are unless the options name someone.
QString operatingSystemUser();

// The line of a commit message that names its configuration, before the name.
inline QLatin1String historyConfigurationTrailer()
{
    return QLatin1String("Configuration: ");
}
// "Reason: …" line of a commit message, as the history keeps a reason.
QString reasonOf(const QString &message);
// The message of a change: summary (else the only difference, or their count), every
// difference, the configuration and the reason.
QString changeMessage(const QString &name, const QString &summary, const QStringList &differences,
                      const QString &reason);

QJsonObject commitJson(const HistoryCommit &commit);
QJsonObject deploymentJson(const DeploymentRecord &record);
QByteArray deploymentJsonLine(const DeploymentRecord &record);
Result<DeploymentRecord> deploymentFromJson(const QByteArray &line);
