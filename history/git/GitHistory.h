#pragma once

#include "history/History.h"

struct git_repository;

// The history on libgit2: what the module configurator-history hands out.
class GitHistoryRepository : public HistoryRepository
{
public:
    static Result<std::shared_ptr<HistoryRepository>> open(const QString &path, bool create);
    ~GitHistoryRepository() override;
    GitHistoryRepository(const GitHistoryRepository &) = delete;
    GitHistoryRepository &operator=(const GitHistoryRepository &) = delete;

    Result<bool> matches(const QString &name, const QString &dir) const override;
    Result<QString> commitFiles(const QString &name, const QString &dir, const QString &author,
                                const QString &message, bool allowEmpty) override;
    Result<QList<HistoryCommit>> log(const QString &name, int limit = 0) const override;
    Result<QString> resolve(const QString &name, const QString &rev) const override;
    Result<RevisionFiles> filesAt(const QString &name, const QString &rev) const override;
    Result<> appendDeployment(const DeploymentRecord &record) override;
    Result<QList<DeploymentRecord>> deployments() const override;

private:
    explicit GitHistoryRepository(git_repository *repo);
    git_repository *m_repo;
};
