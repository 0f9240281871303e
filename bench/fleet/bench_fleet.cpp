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

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// The checks and the run of a whole fleet, against the yardstick of the same
// number of reachability tests and updater runs alone: the difference is the
// tool's own cost per device (compile, images and job file written, hashes,
// report), which is the iteration's time.
void BM_FleetPerDevice(benchmark::State &state)
{
    const int devices = int(state.range(0));
    Fleet fleet(devices);
    if (fleet.rows.size() != devices) {
        state.SkipWithError("no workspace");
        return;
    }
    InstantEcho echo;
    FleetEnvironment env;
    env.update.echo = &echo;
    double fullMs = 0, waitsMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The largest configuration's certificates are stand-ins the checks refuse; the
        // checks cost the same either way and the run is timed after them.
        const QList<RowCheck> checks = preflight(fleet.ws, fleet.texts, fleet.rows, {});
        benchmark::DoNotOptimize(checks.size());
        const QList<DeviceReport> reports = runFleet(fleet.ws, fleet.rows, env);
        const double full = seconds(t);
        for (const DeviceReport &r : reports)
            if (r.outcome != DeviceOutcome::Ok) {
                state.SkipWithError("a device did not end ok");
                return;
            }
        t.restart();
        for (const FleetRow &row : fleet.rows) {
            PingState ping;
            benchmark::DoNotOptimize(Send_Ping(row.address, ping, env.update));
            benchmark::DoNotOptimize(
                Start_Program(updaterProgramPath(fleet.ws.AppDir), QString(), 0, env.update).exitCode);
        }
        const double waits = seconds(t);
        state.SetIterationTime(qMax(0.0, full - waits) / devices);
        fullMs = full * 1000 / devices;
        waitsMs = waits * 1000 / devices;
    }
    state.counters["full_ms_per_device"] = fullMs;
    state.counters["waits_ms_per_device"] = waitsMs;
    state.counters["own_ms_per_device"] = fullMs - waitsMs;
}

} // namespace

BENCHMARK(BM_FleetPerDevice)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
