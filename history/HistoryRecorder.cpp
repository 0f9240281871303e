/*
 * Turns saves and deployments of a configuration's folder into commits, through one repository
 * kept open while the workspace stays the same. beforeChange has to run before the files are
 * written: it commits what is on disk, so that the commit made by changed holds only the save's
 * own differences. Errors are not returned to the caller but kept by fail, and the next call opens
 * the repository again.
 */
#include "history/HistoryRecorder.h"

#include "history/History.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString nameOf(const QString &dir)
{
    // dir must not end in a slash, or the name would be empty.
    return QFileInfo(dir).fileName();
}

// The workspace folder of a configuration's: PROJECTS' parent.
QString appDirOf(const QString &dir)
{
    // For example, /w/PROJECTS/A gives /w.
    return QDir::cleanPath(dir + QStringLiteral("/../.."));
}

} // namespace

QString historyAuthor()
{
    // A name of blanks only counts as not set.
    const QString set = changeAuthor().trimmed();
    return set.isEmpty() ? operatingSystemUser() : set;
}

HistoryRecorder &installHistoryRecorder()
{
    static HistoryRecorder recorder;
    setChangeRecorder(&recorder);
    return recorder;
}

void HistoryRecorder::fail(const QString &why)
{
    // The same problem twice running stays reported; a new text, or the same one after an open has
    // cleared m_problem, is reported again.
    m_reported = m_reported && why == m_problem;
    m_problem = why;
    m_repo.reset();
}

QString HistoryRecorder::unreportedProblem()
{
    if (m_problem.isEmpty() || m_reported)
        return QString();
    m_reported = true;
    return m_problem;
}

std::shared_ptr<HistoryRepository> HistoryRecorder::repositoryFor(const QString &dir)
{
    // Not a fault of this workspace: nothing to report at every save.
    if (!HistoryRepository::inThisBuild())
        return nullptr;
    const QString path = HistoryRepository::pathFor(appDirOf(dir));
    if (m_repo && path == m_path)
        return m_repo;
    m_path = path;
    auto opened = HistoryRepository::open(path, true);
    if (!opened.ok) {
        fail(opened.error);
        return nullptr;
    }
    m_repo = opened.value;
    m_problem.clear();
    return m_repo;
}

// True means that the newest commit holds dir's files, which deployed needs before it names that
// commit.
bool HistoryRecorder::keepAsFound(HistoryRepository &repo, const QString &dir)
{
    const Result<bool> same = repo.matches(nameOf(dir), dir);
    if (!same.ok) {
        fail(same.error);
        return false;
    }
    if (same.value)
        return true;
    // Not ours: whoever wrote it is unknown.
    const QString message =
        changeMessage(nameOf(dir), QStringLiteral("found on disk as it was"), {}, QString());
    const Result<QString> kept =
        repo.commitFiles(nameOf(dir), dir, QStringLiteral("unknown"), message, false);
    if (!kept.ok)
        fail(kept.error);
    return kept.ok;
}

void HistoryRecorder::beforeChange(const QString &dir)
{
    if (const auto repo = repositoryFor(dir))
        keepAsFound(*repo, dir);
}

void HistoryRecorder::changed(const QString &dir, const QString &summary, const QStringList &differences)
{
    const auto repo = repositoryFor(dir);
    if (!repo)
        return;
    const QString message = changeMessage(nameOf(dir), summary, differences, changeReason());
    // A save that changed nothing is no change; a new or copied configuration always is.
    const Result<QString> committed = repo->commitFiles(nameOf(dir), dir, historyAuthor(), message,
                                                        !summary.isEmpty() || !differences.isEmpty());
    if (!committed.ok)
        fail(committed.error);
}

void HistoryRecorder::deployed(const QString &dir, DeploymentRecord record)
{
    const auto repo = repositoryFor(dir);
    if (!repo || !keepAsFound(*repo, dir))
        return;
    // Read after keepAsFound, so the newest commit is the one with the deployed files. The log is
    // empty for a folder without files that was never committed; the record's commit is then
    // empty.
    const auto newest = repo->log(nameOf(dir), 1);
    if (!newest.ok) {
        fail(newest.error);
        return;
    }
    record.user = historyAuthor();
    record.commit = newest.value.isEmpty() ? QString() : newest.value.first().rev;
    if (const Result<> appended = repo->appendDeployment(record); !appended.ok)
        fail(appended.error);
}
