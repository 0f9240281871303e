#pragma once

#include "core/ChangeRecorder.h"

#include <memory>

class HistoryRepository;

// Records into the repository beside the configurations' folder (PROJECTS): what the
// executables set. A repository that does not read turns the history off, never the save.
class HistoryRecorder : public ChangeRecorder
{
public:
    void beforeChange(const QString &dir) override;
    void changed(const QString &dir, const QString &summary, const QStringList &differences) override;
    void deployed(const QString &dir, DeploymentRecord record) override;
    // Why the last record failed, the history then being off; empty while it works.
    QString problem() const { return m_problem; }
    // The same once, for the windows to say it after a save without saying it at every one.
    QString unreportedProblem();

private:
    std::shared_ptr<HistoryRepository> repositoryFor(const QString &dir);
    bool keepAsFound(HistoryRepository &repo, const QString &dir);
    void fail(const QString &why);

    QString m_path;
    std::shared_ptr<HistoryRepository> m_repo;
    QString m_problem;
    bool m_reported = false;
};

// The recorder of this process, set as core's; for the executables' start.
HistoryRecorder &installHistoryRecorder();
// Whose changes they are: the name the options set, else the operating system's user.
QString historyAuthor();
