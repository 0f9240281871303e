#include "core/Workspace.h"
#include "fleet/Preflight.h"
#include "text/TextTable.h"
#include "update/Update.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "BenchSupport.h"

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

} // namespace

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
