#pragma once

#include "history/History.h"

#include <QHash>

#include <array>

struct git_repository;

// The blob id of a file's bytes as last hashed, and whether the repository is known to hold it.
struct HashedFile
{
    QByteArray bytes;
    std::array<unsigned char, 20> id{};
    bool stored = false;
};
using HashedFiles = QHash<QString, HashedFile>;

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
    // A save writes one file of three, and the check before it reads all three again: their
    // bytes compared with those last hashed cost far less than hashing them again.
    mutable HashedFiles m_hashed;
};
