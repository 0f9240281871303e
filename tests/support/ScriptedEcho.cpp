/*
 * Answers echo requests from a script and records each one. echo() passes the script the attempt
 * number and the elapsed time, then waits if the answer counts as a time-out. Set the clock before
 * the first request, because that request fixes the start time on it.
 */
#include "ScriptedEcho.h"

#include <QThread>

ScriptedEcho::ScriptedEcho(Script s) : script(std::move(s))
{}

ScriptedEcho ScriptedEcho::answering()
{
    return ScriptedEcho([](int, qint64) { return reply(QByteArrayLiteral("echo")); });
}

ScriptedEcho ScriptedEcho::silent()
{
    return ScriptedEcho([](int, qint64) { return timeout(); });
}

ScriptedEcho ScriptedEcho::failing(const QString &error)
{
    return ScriptedEcho([error](int, qint64) { return failure(error); });
}

EchoReply ScriptedEcho::reply(const QByteArray &data)
{
    EchoReply r;
    r.data = data;
    return r;
}

EchoReply ScriptedEcho::timeout()
{
    return EchoReply();
}

EchoReply ScriptedEcho::failure(const QString &error)
{
    EchoReply r;
    r.sent = false;
    r.error = error;
    return r;
}

qint64 ScriptedEcho::sinceFirst()
{
    return clock ? qint64(clock->since(m_first)) : m_sinceFirst.elapsed();
}

void ScriptedEcho::wait(int ms)
{
    if (clock)
        clock->sleep(ms);
    else
        QThread::msleep(ulong(ms));
}

EchoReply ScriptedEcho::echo(const QString &host, const QByteArray &payload, int timeoutMs)
{
    // An empty host list marks the first request, so the start time is taken before the host is
    // added.
    if (hosts.isEmpty()) {
        m_sinceFirst.start();
        m_first = clock ? clock->now() : 0;
    }
    const int attempt = int(hosts.size());
    hosts << host;
    payloads << payload;
    timeouts << timeoutMs;
    const EchoReply r = script ? script(attempt, sinceFirst()) : timeout();
    // A failure has sent set to false and returns without waiting; a reply with empty data waits
    // like a time-out.
    if (r.sent && r.data.isEmpty() && waitOnTimeout)
        wait(timeoutMs);
    return r;
}
