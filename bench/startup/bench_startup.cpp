// Process start to main window shown (offscreen), beside a minimal Qt Widgets
// program. POSIX only: each run is a forked child (see BenchSupport.h).
#include "BenchSupport.h"

namespace {

const EnvList kProbe = {{"QT_QPA_PLATFORM", "offscreen"}, {"CONFIGURATOR_STARTUP_PROBE", "1"}};

void BM_MinimalWidgetsProgram(benchmark::State &state)
{
    measureChild(state, {MINIMAL_EXE}, kProbe);
}

void BM_ConfiguratorStartup(benchmark::State &state)
{
    measureChild(state, {CONFIGURATOR_EXE, "--workspace", benchFolder()}, kProbe);
}

} // namespace

BENCHMARK(BM_MinimalWidgetsProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ConfiguratorStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
