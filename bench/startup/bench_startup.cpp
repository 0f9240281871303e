// Process start to the first paint of the main window (offscreen), beside two
// yardsticks: an empty window and a window with one label and one button.
// POSIX only: each run is a forked child, so that its own peak memory can be
// read from wait4(); the child writes the steady clock at its first paint.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Run
{
    double toPaint = 0; // seconds from fork to the end of the first paint
    double total = 0;   // seconds from fork to the end of the process
    long peakKb = 0;
    bool ok = false;
};

std::string tempDir()
{
    static std::string dir = [] {
        std::string t = "/tmp/bench_startupXXXXXX";
        return std::string(mkdtemp(t.data()) ? t : std::string("/tmp"));
    }();
    return dir;
}

Run runChild(std::vector<std::string> args)
{
    const std::string probe = tempDir() + "/first_paint";
    std::remove(probe.c_str());
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("CONFIGURATOR_STARTUP_PROBE", probe.c_str(), 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    const auto end = std::chrono::steady_clock::now();
    long long paintNs = 0;
    std::ifstream(probe) >> paintNs;
    if (paintNs <= 0)
        return run;
    const long long startNs = std::chrono::nanoseconds(start.time_since_epoch()).count();
    run.toPaint = double(paintNs - startNs) / 1e9;
    run.total = std::chrono::duration<double>(end - start).count();
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void measure(benchmark::State &state, const std::vector<std::string> &args)
{
    long peak = 0;
    double total = 0;
    for (auto _ : state) {
        const Run run = runChild(args);
        if (!run.ok) {
            state.SkipWithError("the program did not paint and end cleanly");
            return;
        }
        state.SetIterationTime(run.toPaint);
        total += run.total;
        peak = std::max(peak, run.peakKb);
    }
    const double n = double(state.iterations());
    state.counters["peak_rss_kB"] = double(peak);
    state.counters["process_ms"] = total / n * 1e3;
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
    measure(state, {CONFIGURATOR_EXE, "--workspace", tempDir()});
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
        const Run y = runChild({LABEL_BUTTON_EXE});
        const Run c = runChild({CONFIGURATOR_EXE, "--workspace", tempDir()});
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
