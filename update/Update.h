#pragma once

#include "base/Result.h"
#include "update/Clock.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

struct Workspace;

// The answer to one echo request: data (empty on time-out), or an error when
// no request could be sent at all.
struct EchoReply
{
    bool sent = true;
    QString error;
    QByteArray data;
};

// One ICMP echo request at a time; tests replace the system's client.
class EchoClient
{
public:
    virtual ~EchoClient() = default;
    virtual EchoReply echo(const QString &host, const QByteArray &payload, int timeoutMs) = 0;

    // Set by Send_Ping: a client that waits for its answer calls it every few ms.
    std::function<void()> whileWaiting;
};

// ICMP datagram socket where the system allows it, else a raw socket; numeric IPv4 only.
std::unique_ptr<EchoClient> createSystemEchoClient();

// The echo client a window sends with: the one a test set, else the system's, made on
// first use and kept for the window's life.
class EchoClientChoice
{
public:
    void set(EchoClient *client) { m_set = client; }
    EchoClient *get();

private:
    EchoClient *m_set = nullptr;
    std::unique_ptr<EchoClient> m_system;
};

enum class UpdateOutcome { Started, NotFound, AddressError, Failed };

// The steps of one update in their order; a sequence ends in one of them.
enum class UpdateStep { Checking, Testing, WritingJob, Running };

struct UpdateResult
{
    UpdateOutcome outcome = UpdateOutcome::Failed;
    UpdateStep step = UpdateStep::Checking; // the one it ended in
    int messageIndex = -1; // 1036 not found, 1037 address error
    // Job file not written or updater not started, or the address refused before the test: the reason.
    QString error;
    bool updaterFinished = false; // ended within the wait limit
    int updaterExitCode = -1;
};

struct UpdateEnvironment
{
    EchoClient *echo = nullptr;
    int waitLimitMs = 150000;
    QString updaterPath; // empty: findUpdater
    QString workingDir; // where a started program runs; empty: where we run
    // Called between the waits for the updater: repaint, but take no input.
    std::function<void()> whileWaiting;
    // Called between the reachability attempts' pauses: let the event loop run.
    std::function<void()> whilePinging;
    // Called as each step after the input check begins, before any of its waits.
    std::function<void(UpdateStep)> stepStarting;
    // Where processes fork (POSIX), run in the updater's process before it starts:
    // async-signal-safe calls only. Empty: nothing.
    std::function<void()> inChild;
    UpdateClock *clock = nullptr; // null: the system's

    UpdateClock &time() const { return clock ? *clock : systemUpdateClock(); }
};

// Path of the updater program in appDir ("Ethernet_Update.exe" on Windows).
QString updaterProgramPath(const QString &appDir);
// The updater in AppDir, else the system-wide one (AppDir's when neither exists).
QString findUpdater(const Workspace &ws);
// The firmware image MASTER/Sim40918.sim, looked up as the updater is.
QString findFirmware(const Workspace &ws);
QString jobFilePath(const QString &appDir);

// Reachability test, then settings kept, job file written, updater started and waited for.
UpdateResult runUpdateSequence(Workspace &ws, const QString &address, int option, bool readBack,
                               const UpdateEnvironment &env);

namespace Build {
// The device's write-protection code for this product; the same in every job.
inline const QString WriteProtectionCode = QStringLiteral("0x5C3");
} // namespace Build

// State of one reachability test: 0 no reply yet, 1 last reply carried data,
// 2 last attempt timed out.
struct PingState
{
    int ping_res = 0;
    int attempts = 0; // echo requests made
    QString error; // the client's error that ended the test
};

// Opens the system's ICMP socket once to see whether echo requests can be sent;
// the reason when they cannot.
Result<> systemEchoAvailable();

// The reply event of one attempt.
void PingReply(PingState &state, const EchoReply &reply);
// About 5 s of echo requests (two replies end it early); false on a client error
// or when the last attempt got no data. env.echo null: the system's client.
bool Send_Ping(const QString &host, PingState &state, const UpdateEnvironment &env);

// Why the device cannot be updated at this address (empty when it can): checked before
// anything is compiled or sent. Blanks around the text are the echo client's business;
// the subnet is the one ws's configuration gives the server.
QString updateAddressError(const Workspace &ws, const QString &address);
// Why no job can be built for this option (empty when one can).
QString updateInputError(const Workspace &ws, int option);
// Writes the updater's job file in ws.AppDir for this option (0, 1 or 2).
FileResult Compile_XML_Parameter_New_Boot(const Workspace &ws, const QString &address, int option,
                                          bool readBack);

struct ProgramRun
{
    bool started = false;
    QString error; // why it could not be started
    bool finished = false; // ended within env.waitLimitMs
    int exitCode = -1;
};

// Runs a program without a shell and waits for it up to env.waitLimitMs; a program
// still running then is left running. tipo is kept for callers: no window to hide here.
ProgramRun Start_Program(const QString &NomeSW, const QString &Parameter, int tipo,
                         const UpdateEnvironment &env);
