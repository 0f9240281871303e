/*
 * Tests whether a host answers by sending echo requests in turn until two have brought data, the
 * time is used up or the client cannot send. The latest attempt decides the result, so one early
 * reply followed by time-outs is a failure.
 */
#include "update/Update.h"

#include <QCoreApplication>

namespace {

const QByteArray kPayload = QByteArrayLiteral("abcdefghijklmnopqrstuvwa");
const quint32 kAttemptMs = 400;
const quint32 kTestMs = 5000;

void letEventsRun(const UpdateEnvironment &env)
{
    if (env.whilePinging)
        env.whilePinging();
    else if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void pause(const UpdateEnvironment &env)
{
    env.time().sleep(10);
    letEventsRun(env);
}

// The client keeps the hook only for this test: env may not outlive it.
struct WaitHook
{
    EchoClient *client;
    WaitHook(EchoClient *c, const UpdateEnvironment &env) : client(c)
    {
        client->whileWaiting = [&env] { letEventsRun(env); };
    }
    ~WaitHook() { client->whileWaiting = nullptr; }
};

} // namespace

void PingReply(PingState &state, const EchoReply &reply)
{
    state.ping_res = reply.data.isEmpty() ? 2 : 1;
}

bool Send_Ping(const QString &host, PingState &state, const UpdateEnvironment &env)
{
    std::unique_ptr<EchoClient> own;
    EchoClient *client = env.echo;
    if (!client) {
        own = createSystemEchoClient();
        client = own.get();
    }
    // Declared after own, so it is destroyed first and clears the hook while the client still
    // exists.
    const WaitHook hook(client, env);

    UpdateClock &clock = env.time();
    state.ping_res = 0;
    const quint32 start = clock.now();
    int replies = 0;
    for (;;) {
        const quint32 attemptStart = clock.now();
        ++state.attempts;
        const EchoReply reply = client->echo(host, kPayload, int(kAttemptMs));
        if (!reply.sent) {
            state.error = reply.error;
            return false;
        }
        PingReply(state, reply);
        // Pauses at least once, so events run between attempts even when the client answers at
        // once.
        do
            pause(env);
        while (state.ping_res == 0 && clock.since(attemptStart) <= kAttemptMs);
        if (state.ping_res == 1)
            ++replies;
        // Time is checked only after an attempt. A silent host takes about 410 ms for each: 12
        // attempts end at 4920 ms, so the 13th is the last.
        if (replies >= 2 || clock.since(start) > kTestMs)
            break;
    }
    return state.ping_res == 1;
}

EchoClient *EchoClientChoice::get()
{
    if (m_set)
        return m_set;
    if (!m_system)
        m_system = createSystemEchoClient();
    return m_system.get();
}
