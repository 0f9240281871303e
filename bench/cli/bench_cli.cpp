// A command run of the largest configuration, process start to exit: the
// command tool beside a program that only creates a QCoreApplication, beside one that
// makes the same reads and synced writes (paired runs), and the desktop executable
// running the same command; lint beside compile on a configuration of real certificates.
// BENCH_CLI_EXE names another command tool to measure (an older build, say).
#include "BenchSupport.h"

#include "compiler/Compiler.h"
#include "core/Workspace.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>

namespace {

std::string cliExe()
{
    const char *other = std::getenv("BENCH_CLI_EXE");
    return other && *other ? other : CLI_EXE;
}

// Runs the yardstick and the measured program in turn, each iteration in the other order,
// so that drift of the machine falls on both; reports the measured program's time and
// the medians of both and of their ratio.
void measurePair(benchmark::State &state, const std::vector<std::string> &yardstick,
                 const std::vector<std::string> &measured)
{
    std::vector<double> a, b, ratio;
    bool first = true;
    for (auto _ : state) {
        ChildRun ra, rb;
        if (first) {
            ra = runChild(yardstick);
            rb = runChild(measured);
        } else {
            rb = runChild(measured);
            ra = runChild(yardstick);
        }
        first = !first;
        if (!ra.ok || !rb.ok) {
            state.SkipWithError("a program did not end cleanly");
            return;
        }
        state.SetIterationTime(rb.seconds);
        a.push_back(ra.seconds * 1000);
        b.push_back(rb.seconds * 1000);
        ratio.push_back(rb.seconds / ra.seconds);
    }
    state.counters["yardstick_ms"] = median(a);
    state.counters["measured_ms"] = median(b);
    state.counters["ratio"] = median(ratio);
}

std::string largestWorkspace()
{
    static const std::string dir = [] {
        Workspace ws;
        writeLargestWorkspace(ws, QString::fromStdString(benchFolder()));
        return benchFolder();
    }();
    return dir;
}

// The same in a memory-backed folder: the images' flush to disk, which every
// atomic write waits for, drops out and leaves the program's own time.
std::string largestWorkspaceInMemory()
{
    static const std::string dir = [] {
        std::string t = "/dev/shm/configurator_benchXXXXXX";
        if (!mkdtemp(t.data()))
            return std::string();
        Workspace ws;
        writeLargestWorkspace(ws, QString::fromStdString(t));
        return t;
    }();
    return dir;
}

std::string realWorkspace()
{
    static const std::string dir =
        writeRealWorkspace(QString::fromStdString(benchFolder()) + QStringLiteral("/real"));
    return dir;
}

// The yardstick's arguments: the three files of the configuration and images of the sizes
// a compile writes, beside the real ones.
std::vector<std::string> yardstickFor(const std::string &root, const char *name)
{
    Workspace ws;
    Init_Workspace(ws, QString::fromStdString(root));
    Activate_Configuration(ws, QLatin1String(name));
    CompiledImages images;
    if (!Compile_Images(ws, images).ok)
        return {};
    const std::string bin = ws.binDir().toStdString();
    return {YARDSTICK_EXE,
            ws.ParGenFile.toStdString(),
            ws.IEC61850VariablesFile.toStdString(),
            ws.TLSKnownCertFile.toStdString(),
            bin + "/yard1.bin",
            std::to_string(images.bank1.size()),
            bin + "/yard2.bin",
            std::to_string(images.bank2.size())};
}

void BM_CompileVsYardstick(benchmark::State &state)
{
    const std::vector<std::string> yardstick = yardstickFor(largestWorkspace(), "Large");
    if (yardstick.empty()) {
        state.SkipWithError("the configuration does not compile");
        return;
    }
    measurePair(state, yardstick, {cliExe(), "--workspace", largestWorkspace(), "compile", "Large"});
}

void BM_RealCompileVsYardstick(benchmark::State &state)
{
    if (realWorkspace().empty()) {
        state.SkipWithError("openssl could not make the certificates");
        return;
    }
    measurePair(state, yardstickFor(realWorkspace(), "Real"),
                {cliExe(), "--workspace", realWorkspace(), "compile", "Real"});
}

void BM_RealLintVsCompile(benchmark::State &state)
{
    if (realWorkspace().empty()) {
        state.SkipWithError("openssl could not make the certificates");
        return;
    }
    measurePair(state, {cliExe(), "--workspace", realWorkspace(), "compile", "Real"},
                {cliExe(), "--workspace", realWorkspace(), "lint", "Real"});
}

void BM_MinimalCoreProgram(benchmark::State &state)
{
    measureChild(state, {MINIMAL_CORE_EXE});
}

void BM_CliCompileLargest(benchmark::State &state)
{
    measureChild(state, {cliExe(), "--workspace", largestWorkspace(), "compile", "Large"});
}

void BM_CliCompileLargestInMemory(benchmark::State &state)
{
    if (largestWorkspaceInMemory().empty()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    measureChild(state, {cliExe(), "--workspace", largestWorkspaceInMemory(), "compile", "Large"});
}

void BM_DesktopExeCompileLargest(benchmark::State &state)
{
    measureChild(state, {CONFIGURATOR_EXE, "--workspace", largestWorkspace(), "compile", "Large"});
}

} // namespace

BENCHMARK(BM_MinimalCoreProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CliCompileLargest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CliCompileLargestInMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_DesktopExeCompileLargest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CompileVsYardstick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_RealCompileVsYardstick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_RealLintVsCompile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string &dir : {benchFolder(), largestWorkspaceInMemory()})
        if (!dir.empty())
            QDir(QString::fromStdString(dir)).removeRecursively();
    return 0;
}
