// A command run of the largest configuration, process start to exit: the
// command tool beside a program that only creates a QCoreApplication, and the
// desktop executable running the same command.
#include "BenchSupport.h"

#include "core/Workspace.h"

#include <QDir>

namespace {

std::string largestWorkspace()
{
    static const std::string dir = [] {
        const QString root = QString::fromStdString(benchFolder());
        Workspace ws;
        Init_Workspace(ws, root);
        QDir(ws.ProjectsDir).mkpath(QStringLiteral("Large/bin"));
        Activate_Configuration(ws, QStringLiteral("Large"));
        writeLargestConfiguration(ws);
        return benchFolder();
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

void BM_DesktopExeCompileLargest(benchmark::State &state)
{
    measureChild(state, {CONFIGURATOR_EXE, "--workspace", largestWorkspace(), "compile", "Large"});
}

} // namespace

BENCHMARK(BM_MinimalCoreProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_CliCompileLargest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_DesktopExeCompileLargest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_MAIN();
