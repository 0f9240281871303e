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
// folder per configuration on one branch, and the deployment log on a branch of its own. Its
// code on libgit2 is the module configurator-history, loaded when a change is first recorded or
// the history first read, so that the commands that never do start without libgit2 and the
// libraries it brings (libcrypto among them). A build without the module keeps no history.
class HistoryRepository
{
public:
    // The repository of the workspace whose folder is appDir.
    static QString pathFor(const QString &appDir);
    // create: make it (owner-only) when it is missing; else a missing one is null (no history
    // yet). A repository that does not read, or no module, fails.
    static Result<std::shared_ptr<HistoryRepository>> open(const QString &path, bool create);
    // False for a build made without the history (CONFIGURATOR_HISTORY off): its saves record
    // nothing and say nothing; the history's commands and window say that it is not there.
    static bool inThisBuild();
    virtual ~HistoryRepository() = default;

    // Whether the newest commit holds exactly what dir holds for configuration name.
    virtual Result<bool> matches(const QString &name, const QString &dir) const = 0;
    // Commits dir's files as configuration name's; allowEmpty: even when they did not change.
    // The revision, or empty when nothing was committed.
    virtual Result<QString> commitFiles(const QString &name, const QString &dir, const QString &author,
                                        const QString &message, bool allowEmpty) = 0;
    // Newest first; limit 0: all.
    virtual Result<QList<HistoryCommit>> log(const QString &name, int limit = 0) const = 0;
    // A revision of name as the history prints it, or "~N", the Nth before its newest.
    virtual Result<QString> resolve(const QString &name, const QString &rev) const = 0;
    virtual Result<RevisionFiles> filesAt(const QString &name, const QString &rev) const = 0;

    virtual Result<> appendDeployment(const DeploymentRecord &record) = 0;
    // Newest first.
    virtual Result<QList<DeploymentRecord>> deployments() const = 0;
};

// Names the module file to load instead of the installed one (a test names the one it built).
void setHistoryModuleFile(const QString &file);

// What the module exports: HistoryRepository::open, its messages in the language of texts.
class TextTable;
using OpenHistoryFunction = Result<std::shared_ptr<HistoryRepository>> (*)(const QString &path, bool create,
                                                                           const TextTable &texts);
inline constexpr char OpenHistorySymbol[] = "configuratorOpenHistory";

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

struct Configuration;
// Writes configuration c's files as they were at revision rev of repo, as one new change
// (restoreConfigurationFiles: under the lock, refused when a file changed since c read it).
FileResult restoreRevision(const HistoryRepository &repo, Configuration &c, const QString &rev);

QJsonObject commitJson(const HistoryCommit &commit);
QJsonObject deploymentJson(const DeploymentRecord &record);
QByteArray deploymentJsonLine(const DeploymentRecord &record);
Result<DeploymentRecord> deploymentFromJson(const QByteArray &line);
