#pragma once

#include "update/Update.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>

// A stand-in for the ICMP echo client. A script decides each answer from the
// attempt number (0 first) and the milliseconds since the first request; every
// request is recorded. An answer without data waits the request's time-out
// first, as the real client does, unless waitOnTimeout is false. With a clock
// set (the same one the sequence uses), times and waits are on that clock.
//
//   ScriptedEcho echo = ScriptedEcho::answering();   // device found at once
//   UpdateEnvironment env; env.echo = &echo;
class ScriptedEcho : public EchoClient
{
public:
    using Script = std::function<EchoReply(int attempt, qint64 elapsedMs)>;

    explicit ScriptedEcho(Script script = {});

    // Every request answered at once with its own payload.
    static ScriptedEcho answering();
    // Every request times out (a full test lasts about 5 s).
    static ScriptedEcho silent();
    // Every request fails as an address the client cannot use does.
    static ScriptedEcho failing(const QString &error = QStringLiteral("bad address"));

    static EchoReply reply(const QByteArray &data);
    static EchoReply timeout();
    static EchoReply failure(const QString &error);

    EchoReply echo(const QString &host, const QByteArray &payload, int timeoutMs) override;

    Script script;
    bool waitOnTimeout = true;
    UpdateClock *clock = nullptr; // null: real time
    QStringList hosts;
    QByteArrayList payloads;
    QList<int> timeouts;

private:
    qint64 sinceFirst();
    void wait(int ms);

    QElapsedTimer m_sinceFirst;
    quint32 m_first = 0;
};
