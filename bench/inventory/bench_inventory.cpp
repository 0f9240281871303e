/*
 * Builds a temporary workspace of configurations once, then times reading their inventory against
 * reading the bytes of the same files. One constructor prepares the workspace: it makes the
 * certificates with the openssl command, saves them in every configuration and compiles the
 * images, and its ok flag tells the benchmark whether all of that worked. Each iteration runs the
 * inventory and then the plain read on that workspace. Only the inventory's time is reported as
 * the iteration's, while the plain read enters through the ratio.
 */
#include "base/FileWrite.h"
#include "compiler/Compiler.h"
#include "core/ParGen.h"
#include "core/KnownCertList.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "lint/Inventory.h"
#include "text/TextTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "BenchSupport.h"

// The inventory of 1,000 configurations, each with a real server certificate, root, key and
// three known certificates, 50 variables and compiled images, paired with a yardstick that
// reads the same five files' bytes and nothing more: the ratio says what reading, parsing and
// decoding the certificates add; the budget is 20 ms a configuration.
namespace {

constexpr int kConfigurations = 1000;

// The commands run in dir, so their file names are relative to it. A program that does not start,
// runs over 60 seconds, crashes or returns a nonzero code gives false.
bool openssl(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString fileText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// ok turns true only at the constructor's end, so an early return at any step leaves a fleet that
// must not be measured.
struct Fleet
{
    QTemporaryDir dir;
    Workspace ws;
    TextTable texts;
    bool ok = false;

    Fleet()
    {
        startUp(ws, texts, dir.path());
        const QString d = dir.path();
        // The order matters: the third command signs the second's request with the root
        // certificate and key made by the first, and || stops at the first failure.
        if (!openssl(d, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "root.key", "-out",
                         "root.pem", "-days", "3650", "-subj", "/CN=Bench Root"})
            || !openssl(d, {"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
                            "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=gw"})
            || !openssl(d, {"x509", "-req", "-in", "server.csr", "-CA", "root.pem", "-CAkey", "root.key",
                            "-CAcreateserial", "-days", "365", "-out", "server.pem"}))
            return;
        ParGenData p = defaultParGen();
        p.TLS_Server_Enable = true;
        p.TLS_Server_Server_Certificate = fileText(d + "/server.pem");
        p.TLS_Server_Root_Certificate = fileText(d + "/root.pem");
        p.TLS_Server_Key = fileText(d + "/server.key");
        p.NTP_Poll_Time = QStringLiteral("60");
        QList<TIEC61850_Var_Row> variables(kVariableRows);
        // Positions step by the length of 2, so the variables lie end to end: v0 at 0, v1 at 2, v2
        // at 4.
        for (int n = 0; n < kVariableRows; ++n)
            variables[n] = {"Y",    QStringLiteral("v%1").arg(n),
                            "Int",  "2",
                            "N",    QString::number(2 * n),
                            "",     "None",
                            "None", "N",
                            "N",    ""};
        QList<TKnown_Cert_Row> known(kKnownCertRows);
        // Only the first three entries are filled, all with the server's certificate under
        // different names; any others keep their default values.
        for (int n = 0; n < 3; ++n)
            known[n] = {true, p.TLS_Server_Server_Certificate, QStringLiteral("peer %1").arg(n)};
        for (int i = 0; i < kConfigurations; ++i) {
            const QString name = QStringLiteral("gw%1").arg(i, 4, 10, QLatin1Char('0'));
            if (Create_Configuration(ws, name) != CreateOutcome::Created)
                return;
            // The configuration is opened on a copy, so ws stays as it was for the next one to be
            // created.
            Workspace one = ws;
            if (!openConfiguration(one, name) || !Save_ParGen(one.ParGenFile, p).ok
                || !saveVariableList(one.IEC61850VariablesFile, variables).ok
                || !saveKnownCertList(one.TLSKnownCertFile, known).ok)
                return;
            CompiledImages images;
            if (!Compile_Images(one, images).ok || !Write_Images(one, images).ok)
                return;
        }
        ok = true;
    }
};

// What the yardstick reads of every configuration: the three files and the two images.
qint64 readEveryFile(const Workspace &ws)
{
    qint64 bytes = 0;
    for (const QString &name : Load_Existing_Configuration(ws)) {
        const QString d = ws.ProjectsDir + u'/' + name;
        for (const char *file :
             {"ParGen.xml", "IEC61850_Variables.xml", "TLS_Known_Cert.xml", "bin/bank1.bin", "bin/bank2.bin"})
            bytes += readFileBounded(d + u'/' + QLatin1String(file), 1 << 20).value.size();
    }
    return bytes;
}

void BM_InventoryVsReadingTheFiles(benchmark::State &state)
{
    // Static, so the costly setup runs once, before the first timed iteration, even if the
    // function is called again.
    static Fleet fleet;
    if (!fleet.ok) {
        state.SkipWithError("the configurations could not be made (is the openssl command installed?)");
        return;
    }
    const QDateTime at = QDateTime::currentDateTimeUtc();
    std::vector<double> ratios, perConfiguration;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const Inventory inventory = readInventory(fleet.ws, at, 30);
        const qint64 inventoryNs = t.nsecsElapsed();
        // The size check comes first, so first() is never called on an empty list.
        if (inventory.rows.size() != kConfigurations || !inventory.rows.first().error.isEmpty()) {
            state.SkipWithError("the inventory did not read every configuration");
            return;
        }
        t.restart();
        benchmark::DoNotOptimize(readEveryFile(fleet.ws));
        const qint64 yardstickNs = t.nsecsElapsed();
        state.SetIterationTime(double(inventoryNs) / 1e9);
        ratios.push_back(double(inventoryNs) / double(std::max<qint64>(1, yardstickNs)));
        // Nanoseconds become milliseconds and are shared over the configurations: 5 s for the
        // 1,000 gives 5 ms each.
        perConfiguration.push_back(double(inventoryNs) / 1e6 / kConfigurations);
    }
    state.counters["ms_per_configuration"] = median(perConfiguration);
    state.counters["ratio_to_reading_the_files"] = median(ratios);
}

} // namespace

BENCHMARK(BM_InventoryVsReadingTheFiles)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
