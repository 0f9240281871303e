// Process start to the first paint of the main window (offscreen), beside two
// yardsticks: an empty window and a window with one label and one button.
// POSIX only: each run is a forked child (see BenchSupport.h).
#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>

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

} // namespace

BENCHMARK(BM_EmptyWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LabelAndButtonWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ConfiguratorStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The ratio from runs taken in turns, so that a load from elsewhere on the
// machine falls on both programs alike; medians, not means.
void printRatio()
{
    std::vector<double> tool, yardstick;
    long toolPeak = 0, yardstickPeak = 0;
    for (int i = 0; i < 20; ++i) {
        const ChildRun y = runPaintedChild({LABEL_BUTTON_EXE});
        const ChildRun c = runPaintedChild({CONFIGURATOR_EXE, "--workspace", benchFolder()});
        if (!y.ok || !c.ok)
            return;
        yardstick.push_back(y.toPaint * 1e3);
        tool.push_back(c.toPaint * 1e3);
        yardstickPeak = std::max(yardstickPeak, y.peakKb);
        toolPeak = std::max(toolPeak, c.peakKb);
    }
    std::printf("configurator / label-and-button window, 20 runs in turns: first paint %.2fx (median %.1f ms / "
                "%.1f ms), peak memory %.2fx (%ld kB / %ld kB)\n",
                median(tool) / median(yardstick), median(tool), median(yardstick),
                double(toolPeak) / double(yardstickPeak), toolPeak, yardstickPeak);
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printRatio();
    return 0;
}
