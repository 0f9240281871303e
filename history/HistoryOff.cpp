/*
 * Gives HistoryRepository an open that fails whatever the path or the create flag, so a caller
 * gets the reason there and no repository to call; the other methods fail too, with an empty
 * error.
 */
#include "history/History.h"

// A build without libgit2: every repository fails to open, so the history is off.
Result<std::shared_ptr<HistoryRepository>> HistoryRepository::open(const QString &, bool)
{
    // A failure and not a null success: null means that there is no history yet, which a caller
    // may take as normal.
    return Result<std::shared_ptr<HistoryRepository>>::failure(
        QStringLiteral("this build of the tool keeps no history"));
}

HistoryRepository::~HistoryRepository() = default;

Result<bool> HistoryRepository::matches(const QString &, const QString &) const
{
    return Result<bool>::failure(QString());
}

Result<QString> HistoryRepository::commitFiles(const QString &, const QString &, const QString &,
                                               const QString &, bool)
{
    return Result<QString>::failure(QString());
}

Result<QList<HistoryCommit>> HistoryRepository::log(const QString &, int) const
{
    return Result<QList<HistoryCommit>>::failure(QString());
}

Result<QString> HistoryRepository::resolve(const QString &, const QString &) const
{
    return Result<QString>::failure(QString());
}

Result<RevisionFiles> HistoryRepository::filesAt(const QString &, const QString &) const
{
    return Result<RevisionFiles>::failure(QString());
}

Result<> HistoryRepository::appendDeployment(const DeploymentRecord &)
{
    return Result<>::failure(QString());
}

Result<QList<DeploymentRecord>> HistoryRepository::deployments() const
{
    return Result<QList<DeploymentRecord>>::failure(QString());
}
