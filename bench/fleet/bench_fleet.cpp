#include "core/Workspace.h"
#include "fleet/FleetFile.h"
#include "fleet/Preflight.h"
#include "text/TextTable.h"
#include "update/Update.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"

#include <malloc.h>

namespace {

// Every request answered at once: nothing leaves the machine.
class InstantEcho : public EchoClient
{
public:
    EchoReply echo(const QString &, const QByteArray &payload, int) override
    {
        EchoReply r;
        r.data = payload;
        return r;
    }
};

// A workspace with the largest configuration, the firmware image and an updater
// that ends at once.
struct Fleet
{
    QTemporaryDir dir;
    Workspace ws;
    TextTable texts;
    QList<FleetRow> rows;

    explicit Fleet(int devices)
    {
        startUp(ws, texts, dir.path());
        QDir().mkpath(ws.ProjectsDir + QStringLiteral("/Large/bin"));
        Workspace large = ws;
        if (!openConfiguration(large, QStringLiteral("Large")))
            return;
        writeLargestConfiguration(large);
        QFile firmware(ws.MasterDir + QStringLiteral("/Sim40918.sim"));
        if (firmware.open(QIODevice::WriteOnly))
            firmware.write("firmware");
        QFile updater(updaterProgramPath(ws.AppDir));
        if (updater.open(QIODevice::WriteOnly))
            updater.write("#!/bin/sh\nexit 0\n");
        updater.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (int i = 0; i < devices; ++i)
            rows.append({i + 2, QStringLiteral("Large"),
                         QStringLiteral("127.0.%1.%2").arg(i / 250).arg(i % 250 + 1), i % 3, true});
    }
};

// A clock that moves only when the sequence pauses: the reachability test's
// waits cost no real time.
class PauseClock : public UpdateClock
{
public:
    quint32 now() override { return ms; }
    void sleep(int pause) override { ms += quint32(qMax(0, pause)); }
    quint32 ms = 0;
};

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The checks and the run of a whole fleet. The reachability test's waits are on a
// clock that costs nothing; each device's run is paired with one run of the same
// updater alone, right after it, so that the difference is the tool's own cost per
// device (checks, compile, images and job file written, hashes, report), which is
// the iteration's time.
void BM_FleetPerDevice(benchmark::State &state)
{
    const int devices = int(state.range(0));
    Fleet fleet(devices);
    if (fleet.rows.size() != devices) {
        state.SkipWithError("no workspace");
        return;
    }
    InstantEcho echo;
    PauseClock clock;
    FleetEnvironment env;
    env.update.echo = &echo;
    env.update.clock = &clock;
    const QString updater = updaterProgramPath(fleet.ws.AppDir);
    double checksMs = 0, runMs = 0, updaterMs = 0;
    for (auto _ : state) {
        checksMs = runMs = updaterMs = 0;
        QElapsedTimer t;
        t.start();
        // The largest configuration's certificates are stand-ins the checks refuse;
        // the checks cost the same either way.
        benchmark::DoNotOptimize(preflight(fleet.ws, fleet.texts, fleet.rows, {}).size());
        checksMs = ms(t);
        for (const FleetRow &row : fleet.rows) {
            t.restart();
            const QList<DeviceReport> reports = runFleet(fleet.ws, {row}, env);
            runMs += ms(t);
            if (reports.value(0).outcome != DeviceOutcome::Ok) {
                state.SkipWithError("a device did not end ok");
                return;
            }
            t.restart();
            benchmark::DoNotOptimize(Start_Program(updater, QString(), 0, env.update).exitCode);
            updaterMs += ms(t);
        }
        state.SetIterationTime(qMax(0.0, checksMs + runMs - updaterMs) / 1000.0 / devices);
    }
    state.counters["checks_ms_per_device"] = checksMs / devices;
    state.counters["run_ms_per_device"] = runMs / devices;
    state.counters["updater_ms_per_device"] = updaterMs / devices;
    state.counters["own_ms_per_device"] = (checksMs + runMs - updaterMs) / devices;
}

// A fleet file of rows devices, as a spreadsheet saves it: about 18 bytes a row.
QByteArray fleetFile(int rows)
{
    QByteArray bytes = "Configuration,Address,Option,ReadBack\r\n";
    for (int i = 0; i < rows; ++i)
        bytes += "Plant" + QByteArray::number(i % 20) + ",10." + QByteArray::number(i / 62500) + '.'
                 + QByteArray::number(i / 250 % 250) + '.' + QByteArray::number(i % 250 + 1) + ",2,Y\r\n";
    return bytes;
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return -1;
}

// How far the resident memory rose above where it was while run ran: free heap given
// back first, so that run's memory is counted as it is touched, and the kernel's
// high-water mark reset to now (clear_refs 5).
template<typename F>
long peakGrowthKb(F run)
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return -1;
    clear.close();
    const long before = statusKb("VmRSS:");
    if (!run())
        return -1;
    return statusKb("VmHWM:") - before;
}

// The fleet file's reader, its peak memory beside the input's size (the ratio is the
// figure: readers stay within ten times their input) and its time beside the yardstick
// of decoding the same bytes as text, which every reader does first.
void BM_FleetFileRead(benchmark::State &state)
{
    const QByteArray bytes = fleetFile(int(state.range(0)));
    const long growth = peakGrowthKb([&bytes] { return readFleetFile(bytes).ok; });
    std::vector<double> readMs, decodeMs;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(QString::fromUtf8(bytes).size());
        decodeMs.push_back(ms(t));
        t.restart();
        const Result<QList<FleetRow>> read = readFleetFile(bytes);
        readMs.push_back(ms(t));
        if (!read.ok || read.value.size() != state.range(0)) {
            state.SkipWithError("the file did not read");
            return;
        }
        state.SetIterationTime(readMs.back() / 1000.0);
    }
    state.counters["input_kb"] = double(bytes.size()) / 1024.0;
    state.counters["peak_kb"] = double(growth);
    state.counters["peak_to_input"] = double(growth) * 1024.0 / double(bytes.size());
    state.counters["decode_ms"] = median(decodeMs);
    state.counters["time_to_decode"] = median(readMs) / median(decodeMs);
}

} // namespace

BENCHMARK(BM_FleetFileRead)->Arg(100000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Other work on the machine shows in single runs: the median of five is the figure.
BENCHMARK(BM_FleetPerDevice)
    ->Arg(1000)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
