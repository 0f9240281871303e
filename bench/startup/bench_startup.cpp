// Process start to the first paint of the main window (offscreen), beside two
// yardsticks: an empty window and a window with one label and one button; then the
// same with the last configuration reopened (real certificates, an encrypted
// RSA-4096 key), its findings badge shown before the window closes.
// POSIX only: each run is a forked child (see BenchSupport.h).
#include "BenchSupport.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void measure(benchmark::State &state, const std::vector<std::string> &args)
{
    long peak = 0;
    double total = 0;
    for (auto _ : state) {
        const ChildRun run = runPaintedChild(args);
        if (!run.ok) {
            state.SkipWithError("the program did not paint and end cleanly");
            return;
        }
        state.SetIterationTime(run.toPaint);
        total += run.seconds;
        peak = std::max(peak, run.peakKb);
    }
    state.counters["peak_rss_kB"] = double(peak);
    state.counters["process_ms"] = total / double(state.iterations()) * 1e3;
}

void BM_EmptyWindow(benchmark::State &state)
{
    measure(state, {MINIMAL_EXE});
}

void BM_LabelAndButtonWindow(benchmark::State &state)
{
    measure(state, {LABEL_BUTTON_EXE});
}

void BM_ConfiguratorStartup(benchmark::State &state)
{
    measure(state, {CONFIGURATOR_EXE, "--workspace", benchFolder()});
}

// A workspace whose settings reopen a configuration of real certificates at start. No count is
// kept within seconds of a certificate's start, as made here: the runs begin after those.
std::string openWorkspace()
{
    static const std::string dir = [] {
        const std::string made =
            writeRealWorkspace(QString::fromStdString(benchFolder()) + QStringLiteral("/open"));
        std::this_thread::sleep_for(std::chrono::seconds(3));
        // One start keeps the count the next ones take.
        if (!made.empty())
            runPaintedChild({CONFIGURATOR_EXE, "--workspace", made});
        return made;
    }();
    return dir;
}

// The count the window keeps in the workspace for its next start.
std::string keptCount(const std::string &workspace)
{
    return workspace + "/findings-count.xml";
}

void BM_ConfiguratorStartupWithConfiguration(benchmark::State &state)
{
    if (openWorkspace().empty()) {
        state.SkipWithError("openssl could not make the certificates");
        return;
    }
    measure(state, {CONFIGURATOR_EXE, "--workspace", openWorkspace()});
}

} // namespace

BENCHMARK(BM_EmptyWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LabelAndButtonWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ConfiguratorStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ConfiguratorStartupWithConfiguration)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

namespace {

// Runs taken in turns, each tool run divided by the yardstick run beside it, so
// that a load from elsewhere on the machine falls on both alike; the medians of
// those paired ratios, to the first paint and to the end of the process.
// forget: a file removed before each run (the kept count, for a start that counts afresh).
void printRatios(const char *where, const std::string &workspace, const EnvList &env,
                 const std::string &forget = {})
{
    std::vector<double> paint, exit, memory;
    for (int i = 0; i < 21; ++i) {
        // Each goes first in turn: a start just after another's end is not the same start.
        const auto yardstick = [&] { return runPaintedChild({LABEL_BUTTON_EXE}, env); };
        const auto tool = [&] {
            if (!forget.empty())
                std::remove(forget.c_str());
            return runPaintedChild({CONFIGURATOR_EXE, "--workspace", workspace}, env);
        };
        ChildRun y, c;
        if (i % 2 == 0) {
            y = yardstick();
            c = tool();
        } else {
            c = tool();
            y = yardstick();
        }
        if (!y.ok || !c.ok) {
            std::printf("%s: a run did not paint and end cleanly\n", where);
            return;
        }
        paint.push_back(c.toPaint / y.toPaint);
        exit.push_back(c.seconds / y.seconds);
        memory.push_back(double(c.peakKb) / double(y.peakKb));
    }
    std::printf("configurator / label-and-button window, %s, paired medians of 21 runs in turns: "
                "to process exit %.2fx, peak memory %.2fx (to first paint %.2fx)\n",
                where, median(exit), median(memory), median(paint));
}

// The variables editor's first open beside its reopening in the same process, each in a fresh
// process with the configuration open: the median of their ratios and of each.
void printEditorOpen(const std::string &workspace)
{
    const std::string times = benchFolder() + "/editor_open";
    std::vector<double> first, again, ratio;
    for (int i = 0; i < 21; ++i) {
        std::remove(times.c_str());
        const ChildRun run =
            runChild({EDITOR_OPEN_EXE, workspace, times}, {{"QT_QPA_PLATFORM", "offscreen"}});
        QFile file(QString::fromStdString(times));
        const QList<QByteArray> lines =
            file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
        if (!run.ok || lines.size() < 2) {
            std::printf("variables editor: a run did not open it and end cleanly\n");
            return;
        }
        first.push_back(lines[0].toDouble());
        again.push_back(lines[1].toDouble());
        ratio.push_back(first.back() / again.back());
    }
    std::printf("variables editor, offscreen, a configuration open, medians of 21 processes: first open "
                "%.1f ms, reopening %.1f ms, first / reopening %.2fx\n",
                median(first), median(again), median(ratio));
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatios("offscreen", benchFolder(), {});
    if (!openWorkspace().empty()) {
        printRatios("offscreen, a configuration open, its count kept", openWorkspace(), {});
        printRatios("offscreen, a configuration open, counted afresh", openWorkspace(), {},
                    keptCount(openWorkspace()));
        printEditorOpen(openWorkspace());
    }
    // Under an X server too when one is named, e.g. BENCH_X_DISPLAY=:99 with Xvfb running there.
    if (const char *display = std::getenv("BENCH_X_DISPLAY")) {
        const EnvList x{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display}};
        printRatios("X server", benchFolder(), x);
        if (!openWorkspace().empty())
            printRatios("X server, a configuration open, its count kept", openWorkspace(), x);
    }
    QDir(QString::fromStdString(benchFolder())).removeRecursively();
    return 0;
}
