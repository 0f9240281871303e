/*
 * Checks the version query without any window: turning text into a number, comparing the answer
 * with this build, the bytes sent, the time limits, the query module and the link to the download
 * page. Each test that queries starts its own local VersionServerStub, sets its answer or mode,
 * and passes server.address() to Check_Version() or fetchVersionAnswer(). Both block until the
 * query is over, so the result and the recorded requests can be compared directly afterwards.
 */
#include "VersionServerStub.h"

#include "net/VersionCheck.h"

#include <QElapsedTimer>
#include <QTest>

class TestVersionCheck : public QObject
{
    Q_OBJECT
private slots:
    void convVersion_data();
    void convVersion();
    void answers_data();
    void answers();
    void requestLineAndHeaders();
    void failures_data();
    void failures();
    void withoutModule_data();
    void withoutModule();
    void downloadPage();
};

void TestVersionCheck::convVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    // A version is one digit, a dot and three digits, read as thousands: "1.003" gives 1003. Text
    // that does not fit gives -1, which is lower than any real version.
    QTest::newRow("plain") << "1.003" << 1003;
    QTest::newRow("prefixed") << "VER. 1.004" << 1004;
    QTest::newRow("blanks behind first blank") << "VER.  1.004 \t" << 1004;
    // Only the first five characters of the number count, so "1.0045" is read as "1.004".
    QTest::newRow("characters after the fifth ignored") << "1.0045" << 1004;
    // "12.34" has five characters too, but its dot stands in the wrong place, so length alone is
    // not enough.
    QTest::newRow("two-digit major") << "VER. 12.34" << -1;
    QTest::newRow("too short") << "1.00" << -1;
    QTest::newRow("letters") << "VER. a.bcd" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestVersionCheck::convVersion()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(Conv_Version(text), number);
}

void TestVersionCheck::answers_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");
    // These rows compare with 1.003, the version of this build, and need adjusting when it rises.
    QTest::newRow("equal is not newer") << QByteArray("200 OK") << QByteArray("VER. 1.003") << false;
    QTest::newRow("newer") << QByteArray("200 OK") << QByteArray("VER. 1.004") << true;
    QTest::newRow("older") << QByteArray("200 OK") << QByteArray("VER. 0.999") << false;
    QTest::newRow("unknown code, lower case") << QByteArray("200 OK") << QByteArray("ver. 0.000") << false;
    QTest::newRow("lower-case newer") << QByteArray("200 OK") << QByteArray("ver. 1.004") << true;
    QTest::newRow("no prefix") << QByteArray("200 OK") << QByteArray("1.004") << true;
    QTest::newRow("not a version") << QByteArray("200 OK") << QByteArray("VER. 12.34") << false;
    QTest::newRow("line breaks around") << QByteArray("200 OK") << QByteArray("\r\n VER. 1.004\r\n") << true;
    QTest::newRow("empty answer") << QByteArray("200 OK") << QByteArray() << false;
    // The body names a newer version, so the false expected here can come only from the status;
    // the next row does the same for a server error.
    QTest::newRow("error status") << QByteArray("404 Not Found") << QByteArray("VER. 1.004") << false;
    QTest::newRow("server error") << QByteArray("500 Internal Server Error") << QByteArray("VER. 9.999")
                                  << false;
}

void TestVersionCheck::answers()
{
    QFETCH(QByteArray, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    VersionServerStub server;
    server.setAnswer(status, body);
    QCOMPARE(Check_Version(server.address()), newer);
    // One call sends exactly one request, also after an error status: there is no second try.
    QCOMPARE(server.requests.size(), 1);
}

void TestVersionCheck::requestLineAndHeaders()
{
    VersionServerStub server;
    server.setAnswer("200 OK", "VER. 1.004");
    // Kept in a variable because the expected Host line below needs the port of this very server.
    const VersionServer address = server.address();
    QVERIFY(Check_Version(address));
    // The request is compared byte for byte, including the order of the headers and the empty line
    // that ends them, so a change in any of them fails here.
    const QByteArray expected =
        "GET /home/download/GetversionSW.asp?nomesw=CX40918 HTTP/1.0\r\n"
        "Host: 127.0.0.1:"
        + QByteArray::number(address.port)
        + "\r\n"
          "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
          "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
          "\r\n";
    // value(0) gives an empty array if nothing arrived, so the comparison fails cleanly where an
    // index would be out of range.
    QCOMPARE(server.requests.value(0), expected);
    QVERIFY(!server.requests.value(0).toLower().contains("cookie"));
}

// A server that never answers or never stops must not hold the tool for long.
void TestVersionCheck::failures_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("timeoutMs");
    QTest::newRow("never answers") << int(VersionServerStub::Mode::Silent) << 300;
    // The long time-out leaves only the size cap to end it.
    QTest::newRow("endless answer") << int(VersionServerStub::Mode::Endless) << 20000;
}

void TestVersionCheck::failures()
{
    QFETCH(int, mode);
    QFETCH(int, timeoutMs);
    VersionServerStub server;
    server.mode = VersionServerStub::Mode(mode);
    QElapsedTimer clock;
    clock.start();
    // Both kinds of failure come back as an empty text, even for the endless answer, whose part
    // already received is thrown away.
    QCOMPARE(fetchVersionAnswer(server.address(timeoutMs)), QString());
    // Two seconds lie well above the 300 ms time-out and far below the 20000 ms one, so the
    // endless row passes only if something other than the time-out ended it.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(server.requests.size(), 1);
}

// Without its module, or with one of another build, the query is not sent and reports no newer
// version.
void TestVersionCheck::withoutModule_data()
{
    QTest::addColumn<QString>("module");
    QTest::newRow("missing") << "/nonexistent/version-query";
    QTest::newRow("another build") << FAKE_MODULE_OTHER_BUILD;
}

void TestVersionCheck::withoutModule()
{
    QFETCH(QString, module);
    VersionServerStub server;
    // This answer would count as newer if it were fetched, so a false result shows that it was
    // not.
    server.setAnswer("200 OK", "VER. 9.999");
    VersionServer address = server.address();
    // Replaces only the module and keeps the working host and port, which leaves the module as the
    // one reason for the query to fail.
    address.queryModule = module;
    QVERIFY(!Check_Version(address));
    QCOMPARE(server.requests.size(), 0);
}

void TestVersionCheck::downloadPage()
{
    // With the default server the link has no port.
    QCOMPARE(downloadPageUrl(), QStringLiteral("http://") + Build::MakerHost
                                    + QStringLiteral("/Home/download/download.asp#GX40918"));
    // A port set by hand, 8080 here, has to appear in the link behind the host.
    VersionServer local;
    local.host = QStringLiteral("127.0.0.1");
    local.port = 8080;
    QCOMPARE(downloadPageUrl(local),
             QStringLiteral("http://127.0.0.1:8080/Home/download/download.asp#GX40918"));
}

// Runs on a QCoreApplication without any display; a test here that needs a widget would have to
// change this line.
QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_version_check.moc"
