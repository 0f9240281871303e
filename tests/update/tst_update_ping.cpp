#include "ManualClock.h"
#include "ScriptedEcho.h"
#include "update/Update.h"

#include <QElapsedTimer>
#include <QtTest>

class TestUpdatePing : public QObject
{
    Q_OBJECT

private slots:
    void twoAnswersEndTheTestAtOnce();
    void silentDeviceRunsFiveSeconds();
    void answerOnLastAttemptPasses();
    void clientError_data();
    void clientError();
    void pausesLetTheEventLoopRun();
    void replyState_data();
    void replyState();
    void systemClientRefusesNonNumericHosts_data();
    void systemClientRefusesNonNumericHosts();
    void systemClientOnLoopback();
};

namespace {

// The sequence and the stand-in client on one clock that moves only when they wait.
struct TimedPing
{
    // Has to be declared before start, whose initializer reads it; members are initialized in the
    // order of declaration.
    ManualClock clock;
    ScriptedEcho echo;
    UpdateEnvironment env;
    PingState state;
    quint32 start = clock.now();

    // The echo client and env keep pointers to members of this object, so it must stay where it
    // was built and not be copied.
    explicit TimedPing(ScriptedEcho e) : echo(std::move(e))
    {
        echo.clock = &clock;
        env.echo = &echo;
        env.clock = &clock;
    }
    bool run(const QString &host = QStringLiteral("127.0.0.1")) { return Send_Ping(host, state, env); }
    quint32 elapsed() { return clock.since(start); }
};

} // namespace

void TestUpdatePing::twoAnswersEndTheTestAtOnce()
{
    TimedPing ping(ScriptedEcho::answering());
    QVERIFY(ping.run(QStringLiteral(" 127.0.0.1")));
    QCOMPARE(ping.elapsed(), 20u); // one 10 ms pause after each answer
    QCOMPARE(ping.state.ping_res, 1);
    QCOMPARE(ping.state.attempts, 2);
    QCOMPARE(ping.echo.hosts, QStringList({" 127.0.0.1", " 127.0.0.1"}));
    for (const QByteArray &p : ping.echo.payloads)
        QCOMPARE(p, QByteArray("abcdefghijklmnopqrstuvwa"));
    // Checks the time-out handed to the client, on which the 410 ms per attempt of the silent case
    // rests.
    QCOMPARE(ping.echo.timeouts.first(), 400);
}

void TestUpdatePing::silentDeviceRunsFiveSeconds()
{
    TimedPing ping(ScriptedEcho::silent());
    QVERIFY(!ping.run());
    QCOMPARE(ping.state.ping_res, 2);
    // 400 ms time-out plus one 10 ms pause per attempt; the 13th is the first to end past 5 s.
    QCOMPARE(ping.state.attempts, 13);
    // Twelve attempts end at 12 * 410 = 4920 ms, still inside the 5 seconds, so a thirteenth
    // begins and ends at 5330 ms.
    QCOMPARE(ping.elapsed(), 13u * 410u);
}

void TestUpdatePing::answerOnLastAttemptPasses()
{
    // The 13th attempt begins at 4920 ms and is answered at 5010 ms, past the 5 s:
    // it is the last one, and its answer counts.
    ManualClock *clock = nullptr;
    // The pointer is captured by reference because the clock lives inside the object being built
    // here; it is set before run() makes the first call. The twelfth attempt begins at 4510 ms and
    // still times out. The thirteenth begins at 4920, sleeps 90 ms to 5010, and the pause after it
    // gives 5020.
    TimedPing ping(ScriptedEcho([&clock](int, qint64 elapsed) {
        if (elapsed < 4600)
            return ScriptedEcho::timeout();
        clock->sleep(int(5010 - elapsed));
        return ScriptedEcho::reply(QByteArrayLiteral("x"));
    }));
    clock = &ping.clock;
    QVERIFY(ping.run());
    QCOMPARE(ping.state.ping_res, 1);
    QCOMPARE(ping.state.attempts, 13);
    QCOMPARE(ping.elapsed(), 5020u);
}

void TestUpdatePing::clientError_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("pingRes");
    // With no time-out before the error, ping_res stays 0, which sets a failed request apart from
    // a silent device.
    QTest::newRow("first request") << 0 << 0;
    // A time-out before the error is kept: the dialog then says "not found".
    QTest::newRow("after a time-out") << 1 << 2;
}

void TestUpdatePing::clientError()
{
    QFETCH(int, failAt);
    ScriptedEcho echo([failAt](int attempt, qint64) {
        return attempt < failAt ? ScriptedEcho::timeout() : ScriptedEcho::failure("no permission");
    });
    echo.waitOnTimeout = false;
    UpdateEnvironment env;
    env.echo = &echo;
    PingState state;
    QVERIFY(!Send_Ping(QStringLiteral("1.2.3.4"), state, env));
    QTEST(state.ping_res, "pingRes");
    QCOMPARE(state.error, QStringLiteral("no permission"));
    // The failing request is counted and ends the test at once: an error at index 1 gives 2
    // attempts.
    QCOMPARE(state.attempts, failAt + 1);
}

void TestUpdatePing::pausesLetTheEventLoopRun()
{
    ScriptedEcho echo = ScriptedEcho::answering();
    int calls = 0;
    UpdateEnvironment env;
    env.echo = &echo;
    env.whilePinging = [&calls] { ++calls; };
    PingState state;
    QVERIFY(Send_Ping(QStringLiteral("1.2.3.4"), state, env));
    // Two answers end the test, and the hook runs once for each of them.
    QCOMPARE(calls, 2);
    QVERIFY(!echo.whileWaiting); // no hook left pointing at a gone environment
}

void TestUpdatePing::replyState_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("pingRes");
    QTest::newRow("no data") << QByteArray() << 2;
    // The explicit length keeps the zero byte, which would otherwise end the string. A reply
    // counts by having data at all, whatever the data is.
    QTest::newRow("one byte") << QByteArray("\0", 1) << 1;
    QTest::newRow("payload") << QByteArray("abcdefghijklmnopqrstuvwa") << 1;
}

void TestUpdatePing::replyState()
{
    QFETCH(QByteArray, data);
    PingState state;
    EchoReply reply;
    reply.data = data;
    PingReply(state, reply);
    QTEST(state.ping_res, "pingRes");
}

void TestUpdatePing::systemClientRefusesNonNumericHosts_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("name") << "localhost";
    QTest::newRow("leading blank") << " 127.0.0.1";
    QTest::newRow("three octets") << "127.0.1";
    QTest::newRow("octet above 255") << "127.0.0.256";
    QTest::newRow("empty") << "";
    QTest::newRow("embedded nul") << QString::fromUtf8("127.0.0.1\0x", 11);
    QTest::newRow("8 MiB") << QString(8 << 20, '1');
}

void TestUpdatePing::systemClientRefusesNonNumericHosts()
{
    QFETCH(QString, host);
    const auto client = createSystemEchoClient();
    QElapsedTimer t;
    t.start();
    const EchoReply reply = client->echo(host, QByteArrayLiteral("abc"), 400);
    QVERIFY(!reply.sent);
    QVERIFY(!reply.error.isEmpty() && reply.error.size() < 200); // the host one short line at most
    QVERIFY(t.elapsed() < 200); // no lookup, no wait
}

void TestUpdatePing::systemClientOnLoopback()
{
    if (const Result<> echo = systemEchoAvailable(); !echo.ok)
        QSKIP(qPrintable("This system allows no ICMP socket (net.ipv4.ping_group_range, "
                         "CAP_NET_RAW): "
                         + echo.error));
    const auto client = createSystemEchoClient();
    const QByteArray payload = QByteArrayLiteral("abcdefghijklmnopqrstuvwa");
    for (int i = 0; i < 2; ++i) { // a second request must match its own reply
        const EchoReply reply = client->echo(QStringLiteral("127.0.0.1"), payload, 400);
        QVERIFY2(reply.sent, qPrintable(reply.error));
        QCOMPARE(reply.data, payload);
    }
    UpdateEnvironment env;
    env.echo = client.get();
    PingState state;
    QVERIFY(Send_Ping(QStringLiteral("127.0.0.1"), state, env));
    QCOMPARE(state.attempts, 2);
}

QTEST_GUILESS_MAIN(TestUpdatePing)
#include "tst_update_ping.moc"
