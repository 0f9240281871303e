/*
 * Builds benchmark workspaces and times programs run as child processes. A workspace is filled in
 * layers: the largest configuration goes to the files of the open configuration first, then keys
 * and certificates made by the openssl command replace its filler. On the timing side,
 * runPaintedChild adds a probe file to runChild, and measureChild reports runChild's results to
 * the benchmark library. The probe file and the folder from benchFolder are shared by the runs of
 * one process, so painted runs must follow one another, not overlap.
 */
#include "BenchSupport.h"

#include "base/Xml.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/Workspace.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <QDir>

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

// The size is a target that whole lines may pass: for 4096 the header's 29 characters and 63 lines
// of 65 make 4124, and the END line brings it to 4149.
QString pemLike(char fill, int bytes)
{
    QString text = QStringLiteral("-----BEGIN CERTIFICATE-----\r\n");
    while (text.size() < bytes - 30)
        text += QString(63, QChar(fill)) + QStringLiteral("\r\n");
    return text + QStringLiteral("-----END CERTIFICATE-----");
}

void save(XmlDocument &doc, const QString &path)
{
    doc.addComment(QStringLiteral("SW_VERSION = 1.003"));
    (void)doc.saveFile(path);
}

bool openssl(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    // The wait is at most five minutes, room for slow RSA key generation. It also returns false
    // when the command could not be started, so the exit code is read only after a real run.
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// 50 variables with long names, 10 known certificates and key and certificates
// of 4 KiB, TLS and known list on.
void writeLargestConfiguration(const Workspace &ws)
{
    XmlDocument parGen;
    XmlElement root = parGen.createRoot(QStringLiteral("Par_Gen"));
    root.addTextChild(QStringLiteral("TLS_Server_Enable"), QStringLiteral("1"));
    root.addTextChild(QStringLiteral("TLS_Server_Enable_Known_Cert"), QStringLiteral("1"));
    root.addTextChild(QStringLiteral("TLS_Server_Key"), pemLike('K', 4096));
    root.addTextChild(QStringLiteral("TLS_Server_Key_Password"), QStringLiteral("key password"));
    root.addTextChild(QStringLiteral("TLS_Server_Server_Certificate"), pemLike('S', 4096));
    root.addTextChild(QStringLiteral("TLS_Server_Root_Certificate"), pemLike('R', 4096));
    root.addTextChild(QStringLiteral("IEC61850_Server_Password"), QStringLiteral("password"));
    root.addTextChild(QStringLiteral("NTP_Server_URL"), QStringLiteral("pool.ntp.org"));
    root.addTextChild(QStringLiteral("NTP_Poll_Time"), QStringLiteral("3600"));
    save(parGen, ws.ParGenFile);

    XmlDocument vars;
    XmlElement list = vars.createRoot(QStringLiteral("IEC61850_Variables"));
    for (int i = 0; i < 50; ++i) {
        XmlElement row = list.addChild(QStringLiteral("row"));
        row.setAttribute(QStringLiteral("Enable"), QStringLiteral("Y"));
        // The number is padded to three digits, so row 7 is Measurement_007 and all fifty names
        // have the same length.
        row.setAttribute(
            QStringLiteral("Name"),
            QStringLiteral("LogicalDevice/LLN0$MX$Measurement_%1$mag$f").arg(i, 3, 10, QChar(u'0')));
        row.setAttribute(QStringLiteral("Type"), QStringLiteral("Float"));
        row.setAttribute(QStringLiteral("Length"), QStringLiteral("4"));
        row.setAttribute(QStringLiteral("ReadOnly"), QStringLiteral("N"));
        // Each value is 4 long, so the rows lie end to end: row 0 at 0, row 1 at 4, row 49 at 196.
        row.setAttribute(QStringLiteral("Position"), QString::number(i * 4));
        row.setAttribute(QStringLiteral("StartBit"), QString());
        row.setAttribute(QStringLiteral("Conversion"), QStringLiteral("Int to Float"));
        row.setAttribute(QStringLiteral("MultiplicationFactor"), QStringLiteral("0,5"));
        row.setAttribute(QStringLiteral("Swap"), QStringLiteral("Y"));
        row.setAttribute(QStringLiteral("SwapWord"), QStringLiteral("N"));
        row.setAttribute(QStringLiteral("Mnemonic"), QStringLiteral("measurement %1").arg(i));
    }
    save(vars, ws.IEC61850VariablesFile);

    XmlDocument certs;
    XmlElement known = certs.createRoot(QStringLiteral("TLS_Server_Known_Cert"));
    for (int i = 0; i < 10; ++i) {
        XmlElement row = known.addChild(QStringLiteral("row"));
        row.setAttribute(QStringLiteral("Enable"), QStringLiteral("Y"));
        // Another fill letter for each row, 'a' to 'j', so no two certificates are alike.
        row.setAttribute(QStringLiteral("Certificate"), pemLike(char('a' + i), 4096));
        row.setAttribute(QStringLiteral("Mnemonic"), QStringLiteral("peer %1").arg(i));
    }
    save(certs, ws.TLSKnownCertFile);
}

// The largest real configuration: an RSA-4096 server key under a password, its certificate
// signed by a root, and ten known certificates of about 44 KB (long name lists; ten of 64 KB
// would not fit bank 2), all valid.
bool writeRealCertificates(const Workspace &ws, const QString &dir)
{
    // Each entry takes 34 characters, so the loop stops after 1029 names. At 31 bytes apiece in
    // the certificate they make about 32 KB, which base64 turns into roughly 43 KB.
    QString names = QStringLiteral("subjectAltName=");
    for (int n = 0; names.size() < 35000; ++n)
        names += QStringLiteral("DNS:peer-%1.substation.example,").arg(n, 5, 10, QChar(u'0'));
    // Drops the comma after the last name, so that the list ends with an entry.
    names.chop(1);
    // The order matters, as later steps read files of earlier ones: the root signs the server's
    // request, and the request uses the plain server.key, so only the encrypted copy needs a
    // password.
    const QList<QStringList> steps = {
        {"req", "-x509", "-nodes", "-newkey", "rsa:2048", "-days", "3650", "-subj", "/CN=Bench Root",
         "-keyout", "root.key", "-out", "root.pem"},
        {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:4096", "-out", "server.key"},
        {"pkey", "-in", "server.key", "-aes256", "-passout", "pass:key password", "-out", "server-enc.key"},
        {"req", "-new", "-key", "server.key", "-subj", "/CN=Bench Server", "-out", "server.csr"},
        {"x509", "-req", "-in", "server.csr", "-CA", "root.pem", "-CAkey", "root.key", "-CAcreateserial",
         "-days", "3650", "-out", "server.pem"},
        {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", "peer.key"},
    };
    for (const QStringList &step : steps)
        if (!openssl(dir, step))
            return false;
    QList<TKnown_Cert_Row> rows;
    // All the known certificates are self-signed with the one peer.key, which saves generating a
    // key for each; the subject name tells them apart.
    for (int n = 0; n < kKnownCertRows; ++n) {
        const QString out = QStringLiteral("peer%1.pem").arg(n);
        if (!openssl(dir, {"req", "-x509", "-key", "peer.key", "-days", "3650", "-subj",
                           QStringLiteral("/CN=Peer %1").arg(n), "-addext", names, "-out", out}))
            return false;
        rows.append({true, readText(dir + u'/' + out), QStringLiteral("peer %1").arg(n)});
    }
    // The saved parameters are loaded first so that the fields not set below keep their values.
    // writeLargestConfiguration therefore has to run before this function.
    ParGenData p;
    if (!Load_ParGen(ws.ParGenFile, p).ok)
        return false;
    p.TLS_Server_Key = readText(dir + QStringLiteral("/server-enc.key"));
    // Must match the -passout password above, or the stored key could not be decrypted.
    p.TLS_Server_Key_Password = QStringLiteral("key password");
    p.TLS_Server_Server_Certificate = readText(dir + QStringLiteral("/server.pem"));
    p.TLS_Server_Root_Certificate = readText(dir + QStringLiteral("/root.pem"));
    return Save_ParGen(ws.ParGenFile, p).ok && saveKnownCertList(ws.TLSKnownCertFile, rows).ok;
}

// The configuration's folder is made before it is activated, and activation comes before the
// writing, which takes its file paths from ws. The setting is saved only once the certificates are
// made. The openssl files stay in root itself.
std::string writeRealWorkspace(const QString &root)
{
    Workspace ws;
    Init_Workspace(ws, root);
    QDir(ws.ProjectsDir).mkpath(QStringLiteral("Real/bin"));
    Activate_Configuration(ws, QStringLiteral("Real"));
    writeLargestConfiguration(ws);
    const bool made = writeRealCertificates(ws, root) && Save_Setting(ws).ok;
    return made ? root.toStdString() : std::string();
}

// The program in args[0] must be a path, since execv does not search PATH. The arguments are taken
// by value because execv wants writable strings, and argv points into them.
ChildRun runChild(std::vector<std::string> args, const EnvList &env)
{
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Cleared before env is applied, so a DISPLAY given in env still reaches the child.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        for (const auto &[name, value] : env)
            setenv(name.c_str(), value.c_str(), 1);
        // Keep the benchmark's table readable; errors still show.
        if (const int null = open("/dev/null", O_WRONLY); null >= 0)
            dup2(null, STDOUT_FILENO);
        // Returns only on failure. _exit then leaves without running the parent's exit handlers or
        // flushing its copied buffers, and 127 makes the run count as failed.
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildRun run;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child, where getrusage would give the largest of all children
    // so far. A failed fork or wait returns the default result, whose ok is false.
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = usage.ru_maxrss;
    // A child ended by a signal is not ok either.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

ChildRun runPaintedChild(const std::vector<std::string> &args, const EnvList &extra)
{
    const std::string probe = benchFolder() + "/first_paint";
    // Removes the last run's time, which could otherwise pass for this one's.
    std::remove(probe.c_str());
    // The steady clock is one clock for the whole machine on Linux, so the child's reading can be
    // compared with this one.
    const long long startNs =
        std::chrono::nanoseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
    EnvList env{{"QT_QPA_PLATFORM", "offscreen"}, {"CONFIGURATOR_STARTUP_PROBE", probe}};
    // Later entries overwrite earlier ones in runChild, so extra can replace offscreen with xcb.
    env.insert(env.end(), extra.begin(), extra.end());
    ChildRun run = runChild(args, env);
    long long paintNs = 0;
    std::ifstream(probe) >> paintNs;
    // Without a probe file paintNs stays 0 and the run is not ok; toPaint has a meaning only when
    // ok is true.
    run.ok = run.ok && paintNs > startNs;
    run.toPaint = double(paintNs - startNs) / 1e9;
    return run;
}

// Benchmarks using this must be registered with UseManualTime for the iteration time to count. The
// memory counter is the highest peak of all iterations, not a mean.
void measureChild(benchmark::State &state, const std::vector<std::string> &args, const EnvList &env)
{
    long peak = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(args, env);
        if (!run.ok) {
            state.SkipWithError("the program did not end cleanly");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakKb);
    }
    state.counters["peak_rss_kB"] = double(peak);
}

std::string benchFolder()
{
    static std::string dir = [] {
        // mkdtemp replaces the six X in place, so t itself becomes the folder's name.
        std::string t = "/tmp/configurator_benchXXXXXX";
        return std::string(mkdtemp(t.data()) ? t : std::string("/tmp"));
    }();
    return dir;
}

namespace {

// Notes each run's time on its way to the usual console table. Every benchmark run must set the
// named counter, since at() throws without it. The value is cut to an int, and of two runs with
// the same key the later one stays.
class CounterReporter : public benchmark::ConsoleReporter
{
public:
    CounterReporter(const char *counter, std::map<int, double> &times) : m_counter(counter), m_times(times) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            m_times[int(run.counters.at(m_counter))] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

private:
    const char *m_counter;
    std::map<int, double> &m_times;
};

} // namespace

// Initialize removes the flags it knows from argc and argv, which is why argc is a reference.
std::map<int, double> runBenchmarksByCounter(int &argc, char **argv, const char *counter)
{
    std::map<int, double> times;
    benchmark::Initialize(&argc, argv);
    CounterReporter reporter(counter, times);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return times;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // For 10, 1, 3, 2 the sorted middle values are 2 and 3, giving 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Same order as writeRealWorkspace, but the setting is not saved here.
void writeLargestWorkspace(Workspace &ws, const QString &root)
{
    Init_Workspace(ws, root);
    QDir(ws.ProjectsDir).mkpath(QStringLiteral("Large/bin"));
    Activate_Configuration(ws, QStringLiteral("Large"));
    writeLargestConfiguration(ws);
}
