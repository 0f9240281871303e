#pragma once

#include "core/Result.h"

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
};

// ICMP datagram socket where the system allows it, else a raw socket; numeric IPv4 only.
std::unique_ptr<EchoClient> createSystemEchoClient();

enum class UpdateOutcome { Started, NotFound, AddressError, Failed };

struct UpdateResult
{
    UpdateOutcome outcome = UpdateOutcome::Failed;
    int messageIndex = -1; // 1036 not found, 1037 address error
    QString error;         // job file not written or updater not started: the reason
    bool updaterFinished = false; // ended within the wait limit
    int updaterExitCode = -1;
};

struct UpdateEnvironment
{
    EchoClient *echo = nullptr;
    int waitLimitMs = 150000;
    QString updaterPath; // empty: AppDir + the updater's platform name
    // Called between the waits for the updater: repaint, but take no input.
    std::function<void()> whileWaiting;
    // Called between the reachability attempts' pauses: let the event loop run.
    std::function<void()> whilePinging;
};

// Path of the updater program in appDir ("Ethernet_Update.exe" on Windows).
QString updaterProgramPath(const QString &appDir);
QString jobFilePath(const QString &appDir);

// Reachability test, then settings kept, job file written, updater started and waited for.
UpdateResult runUpdateSequence(Workspace &ws, const QString &address, int option, bool readBack,
                               const UpdateEnvironment &env);
