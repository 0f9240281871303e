#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class QString;
struct Workspace;

// The largest configuration the editors allow, written as the three files of
// ws's open configuration.
void writeLargestConfiguration(const Workspace &ws);
// Real certificates over it, made with the openssl command in dir: an RSA-4096 server key under a
// password, its certificate signed by a root, ten known certificates of about 44 KB.
bool writeRealCertificates(const Workspace &ws, const QString &dir);
// A workspace at root whose configuration "Real" is the largest one with real certificates and
// is reopened at start; its folder, or empty when openssl could not make the certificates.
std::string writeRealWorkspace(const QString &root);
// A workspace in root whose one configuration, Large, is the largest, opened in ws.
class QString;
void writeLargestWorkspace(Workspace &ws, const QString &root);

// Runs a program as a forked child without a display, env set on top of ours,
// standard output dropped, and reports its wall time and its own peak memory (from wait4).
struct ChildRun
{
    double seconds = 0;
    double toPaint = 0; // runPaintedChild: seconds from the start to the end of the first paint
    long peakKb = 0;
    bool ok = false;
};
using EnvList = std::vector<std::pair<std::string, std::string>>;
ChildRun runChild(std::vector<std::string> args, const EnvList &env = {});
// Runs a window program offscreen with CONFIGURATOR_STARTUP_PROBE naming a file, where
// its first paint writes the steady clock and the program then quits.
// env goes on top (QT_QPA_PLATFORM=xcb and DISPLAY to measure under an X server).
ChildRun runPaintedChild(const std::vector<std::string> &args, const EnvList &env = {});

// One child run per iteration, as manual time; the peak memory as a counter.
void measureChild(benchmark::State &state, const std::vector<std::string> &args, const EnvList &env = {});

// A temporary folder for the run, made once.
std::string benchFolder();

// The middle value (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);

// Runs the benchmarks given on the command line and returns each run's mean time in
// milliseconds keyed by the value of its counter, for ratios between two sizes.
std::map<int, double> runBenchmarksByCounter(int &argc, char **argv, const char *counter);
