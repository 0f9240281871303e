// A command run of the largest configuration, process start to exit: the
// command tool beside a program that only creates a QCoreApplication, and the
// desktop executable running the same command.
#include "BenchSupport.h"

#include "core/Workspace.h"

#include <QDir>

#include <cstdlib>

namespace {

void writeLargestWorkspace(const QString &root)
{
    Workspace ws;
    Init_Workspace(ws, root);
    QDir(ws.ProjectsDir).mkpath(QStringLiteral("Large/bin"));
    Activate_Configuration(ws, QStringLiteral("Large"));
    writeLargestConfiguration(ws);
}

std::string largestWorkspace()
{
    static const std::string dir = [] {
        writeLargestWorkspace(QString::fromStdString(benchFolder()));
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
        writeLargestWorkspace(QString::fromStdString(t));
        return t;
    }();
    return dir;
}

void BM_MinimalCoreProgram(benchmark::State &state)
{
    measureChild(state, {MINIMAL_CORE_EXE});
}

void BM_CliCompileLargest(benchmark::State &state)
{
    measureChild(state, {CLI_EXE, "--workspace", largestWorkspace(), "compile", "Large"});
}

void BM_CliCompileLargestInMemory(benchmark::State &state)
{
    if (largestWorkspaceInMemory().empty()) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    measureChild(state, {CLI_EXE, "--workspace", largestWorkspaceInMemory(), "compile", "Large"});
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
