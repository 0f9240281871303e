// Process start to main window shown (offscreen), beside a minimal Qt Widgets
// program. POSIX only: each run is a forked child so that its own peak memory
// can be read from wait4().
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run
{
    double seconds = 0;
    long peakKb = 0;
    bool ok = false;
};

Run runChild(std::vector<std::string> args)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("CONFIGURATOR_STARTUP_PROBE", "1", 1);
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
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void measure(benchmark::State &state, const std::vector<std::string> &args)
{
    long peak = 0;
    for (auto _ : state) {
        const Run run = runChild(args);
        if (!run.ok) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKb);
    }
    state.counters["peak_rss_kB"] = double(peak);
}

std::string workspace()
{
    static std::string dir = [] {
        std::string t = "/tmp/bench_startupXXXXXX";
        return std::string(mkdtemp(t.data()) ? t : std::string("/tmp"));
    }();
    return dir;
}

void BM_MinimalWidgetsProgram(benchmark::State &state)
{
    measure(state, {MINIMAL_EXE});
}

void BM_ConfiguratorStartup(benchmark::State &state)
{
    measure(state, {CONFIGURATOR_EXE, "--workspace", workspace()});
}

} // namespace

BENCHMARK(BM_MinimalWidgetsProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ConfiguratorStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
