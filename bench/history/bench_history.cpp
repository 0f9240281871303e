// A save of the largest configuration's ParGen.xml with the history recording it beside the same
// save without (paired, each iteration in the other order; budget: a ratio of 2), and
// `configurator-cli history NAME` of a configuration with 10,000 commits, process start to exit,
// beside `configurator-cli list` of the same workspace (budget: 200 ms).
#include "BenchSupport.h"

#include "core/ChangeRecorder.h"
#include "core/Configuration.h"
#include "core/Workspace.h"
#include "history/History.h"
#include "history/HistoryRecorder.h"

#include <QDir>
#include <QFile>

namespace {

// One save that changes the file to what it never held, as an edit does, so that the history
// has a commit with new files to make.
double timedSave(Configuration &c, int n)
{
    ParGenData p = c.parGen;
    p.IEC61850_Server_Port = QString::number(1000 + n);
    const auto start = std::chrono::steady_clock::now();
    if (!saveParGen(c, p).ok)
        qFatal("save failed");
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Configuration largestIn(const QString &folder)
{
    Workspace ws;
    writeLargestWorkspace(ws, QString::fromStdString(benchFolder()) + folder);
    Result<Configuration> c = loadConfiguration(ws);
    if (!c.ok)
        qFatal("%s", qPrintable(c.error));
    return c.value;
}

void BM_SaveWithHistory(benchmark::State &state)
{
    // Each in a workspace of its own: a save without the history in the one with it would have
    // the next save with it record the files as found first, two commits for one save.
    Configuration recorded = largestIn(QStringLiteral("/save"));
    Configuration plain = largestIn(QStringLiteral("/plain"));
    HistoryRecorder &recorder = installHistoryRecorder();
    std::vector<double> without, with, ratio;
    int n = 0;
    bool withFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        for (const bool recording : {withFirst, !withFirst}) {
            setChangeRecorder(recording ? &recorder : nullptr);
            (recording ? b : a) = timedSave(recording ? recorded : plain, ++n);
        }
        withFirst = !withFirst;
        state.SetIterationTime(b);
        without.push_back(a * 1000);
        with.push_back(b * 1000);
        ratio.push_back(b / a);
    }
    setChangeRecorder(nullptr);
    if (!recorder.problem().isEmpty())
        state.SkipWithError(qPrintable(recorder.problem()));
    state.counters["without_ms"] = median(without);
    state.counters["with_ms"] = median(with);
    state.counters["ratio"] = median(ratio);
}
BENCHMARK(BM_SaveWithHistory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

constexpr int kCommits = 10000;

std::string workspaceWithCommits()
{
    static const std::string dir = [] {
        const QString root = QString::fromStdString(benchFolder()) + QStringLiteral("/log");
        Workspace ws;
        Init_Workspace(ws, root);
        const QString folder = ws.ProjectsDir + QStringLiteral("/Plant");
        QDir().mkpath(folder + QStringLiteral("/bin"));
        auto repo = HistoryRepository::open(HistoryRepository::pathFor(root), true);
        if (!repo.ok)
            qFatal("%s", qPrintable(repo.error));
        for (int i = 0; i < kCommits; ++i) {
            QFile f(folder + QStringLiteral("/ParGen.xml"));
            if (!f.open(QIODevice::WriteOnly)
                || f.write("<Par_Gen><IEC61850_Server_Port>" + QByteArray::number(i)
                           + "</IEC61850_Server_Port></Par_Gen>")
                       < 0)
                qFatal("cannot write");
            f.close();
            const QString message = changeMessage(QStringLiteral("Plant"), {},
                                                  {QStringLiteral("ParGen.xml: port changed")}, QString());
            if (!repo.value
                     ->commitFiles(QStringLiteral("Plant"), folder, QStringLiteral("bench"), message, false)
                     .ok)
                qFatal("commit failed");
        }
        return root.toStdString();
    }();
    return dir;
}

void BM_HistoryOf10000(benchmark::State &state)
{
    const std::string ws = workspaceWithCommits();
    measureChild(state, {CLI_EXE, "--workspace", ws, "history", "Plant"});
}
BENCHMARK(BM_HistoryOf10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ListOfTheSame(benchmark::State &state)
{
    const std::string ws = workspaceWithCommits();
    measureChild(state, {CLI_EXE, "--workspace", ws, "list"});
}
BENCHMARK(BM_ListOfTheSame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
