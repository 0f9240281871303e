#include "ScriptedEcho.h"
#include "update/Update.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

class TestUpdatePing : public QObject
{
    Q_OBJECT

private slots:
    void twoAnswersEndTheTestAtOnce();
    void silentDeviceRunsAboutFiveSeconds();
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

void TestUpdatePing::twoAnswersEndTheTestAtOnce()
{
    ScriptedEcho echo = ScriptedEcho::answering();
    UpdateEnvironment env;
    env.echo = &echo;
    PingState state;
    QElapsedTimer t;
    t.start();
    QVERIFY(Send_Ping(QStringLiteral(" 127.0.0.1"), state, env));
    QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(state.ping_res, 1);
    QCOMPARE(state.attempts, 2);
    QCOMPARE(echo.hosts, QStringList({" 127.0.0.1", " 127.0.0.1"}));
    for (const QByteArray &p : echo.payloads)
        QCOMPARE(p, QByteArray("abcdefghijklmnopqrstuvwa"));
    QCOMPARE(echo.timeouts.first(), 400);
}

void TestUpdatePing::silentDeviceRunsAboutFiveSeconds()
{
    ScriptedEcho echo = ScriptedEcho::silent();
    UpdateEnvironment env;
    env.echo = &echo;
    PingState state;
    QElapsedTimer t;
    t.start();
    QVERIFY(!Send_Ping(QStringLiteral("127.0.0.1"), state, env));
    const qint64 ms = t.elapsed();
    QVERIFY2(ms > 5000 && ms < 6500, qPrintable(QString::number(ms)));
    QCOMPARE(state.ping_res, 2);
    // 400 ms time-out plus one 10 ms pause per attempt.
    QVERIFY2(state.attempts >= 11 && state.attempts <= 13, qPrintable(QString::number(state.attempts)));
}

void TestUpdatePing::answerOnLastAttemptPasses()
{
    // An attempt begun after 4600 ms is answered just past 5000 ms: it is the last.
    ScriptedEcho echo([](int, qint64 elapsed) {
        if (elapsed < 4600)
            return ScriptedEcho::timeout();
        QThread::msleep(ulong(qMax<qint64>(0, 5010 - elapsed)));
        return ScriptedEcho::reply(QByteArrayLiteral("x"));
    });
    UpdateEnvironment env;
    env.echo = &echo;
    PingState state;
    QVERIFY(Send_Ping(QStringLiteral("127.0.0.1"), state, env));
    QCOMPARE(state.ping_res, 1);
    QVERIFY(state.attempts > 10);
}

void TestUpdatePing::clientError_data()
{
    QTest::addColumn<int>("failAt");
    QTest::addColumn<int>("pingRes");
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
    QCOMPARE(calls, 2);
    QVERIFY(!echo.whileWaiting); // no hook left pointing at a gone environment
}

void TestUpdatePing::replyState_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("pingRes");
    QTest::newRow("no data") << QByteArray() << 2;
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
}

void TestUpdatePing::systemClientRefusesNonNumericHosts()
{
    QFETCH(QString, host);
    const auto client = createSystemEchoClient();
    QElapsedTimer t;
    t.start();
    const EchoReply reply = client->echo(host, QByteArrayLiteral("abc"), 400);
    QVERIFY(!reply.sent);
    QVERIFY(!reply.error.isEmpty());
    QVERIFY(t.elapsed() < 200); // no lookup, no wait
}

void TestUpdatePing::systemClientOnLoopback()
{
    QString why;
    if (!systemEchoAvailable(&why))
        QSKIP(qPrintable("This system allows no ICMP socket (net.ipv4.ping_group_range, "
                         "CAP_NET_RAW): " + why));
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
