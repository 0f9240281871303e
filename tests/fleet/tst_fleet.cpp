/*
 * Follows a fleet update from input to report: device addresses are checked, a list file is read
 * into rows, preflight gives each row a verdict, runFleet updates the devices, and the report is
 * written and read back to find the rows to retry. Tests that need a tool folder each build their
 * own through Started, so none depends on what another left behind. The network, the updater
 * program and, in the timed run, the clock are fakes, which makes outcomes and times exact. The
 * remaining tests work on plain values and bytes.
 */
#include "FleetFixture.h"
#include "ManualClock.h"

#include "base/TextRules.h"
#include "compiler/Compiler.h"
#include "core/ParGen.h"
#include "core/Workspace.h"
#include "fleet/FleetReport.h"
#include "fleet/Preflight.h"
#include "text/TextTable.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once for each row.
class TestFleet : public QObject
{
    Q_OBJECT

private slots:
    void deviceAddress_data();
    void deviceAddress();
    void readFile_data();
    void readFile();
    void refuseFile_data();
    void refuseFile();
    void preflight_data();
    void preflight();
    void preflightMissingPrograms();
    void run();
    void cancel();
    void report();
    void retry_data();
    void retry();
    void overall_data();
    void overall();
};

namespace {

using Rows = QList<FleetRow>;

// The default option 0 and read-back on are also what readFleetFile gives a row whose columns are
// absent or whose cells are empty, so expected rows can leave them out.
FleetRow row(int line, const QString &configuration, const QString &address, int option = 0,
             bool readBack = true)
{
    return {line, configuration, address, option, readBack};
}

// The folder is written before startUp reads from its path. Since tmp is declared first it is
// destroyed last, so the folder outlives the workspace and texts loaded from it.
struct Started
{
    TempWorkspace tmp;
    Workspace ws;
    TextTable texts;
    explicit Started(const QByteArray &updaterBody = "exit 0")
    {
        writeFleetWorkspace(tmp, updaterBody);
        startUp(ws, texts, tmp.path());
    }
};

// Started_UTC from a fixed wall clock, each device a minute after the last; Seconds
// on a clock that moves only with the sequence's own pauses.
void fixClock(FleetEnvironment &env, ManualClock &clock)
{
    // The count is shared because the lambda outlives this function and copies of it must go on
    // from the same minute. It starts at 08:00 and has room for 60 calls; a 61st would ask for
    // minute 60, which is not a valid QTime.
    auto minutes = std::make_shared<int>(0);
    env.nowUtc = [minutes] { return QDateTime(QDate(2027, 3, 1), QTime(8, (*minutes)++), Qt::UTC); };
    // Only the address is kept, so the caller's clock must live as long as env is used.
    env.update.clock = &clock;
}

// Gives the digest as lower-case hex, the form the reports are compared in. A file that cannot be
// opened gives an empty string instead of a failure.
QString hex(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(
               QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex())
                                       : QString();
}

} // namespace

void TestFleet::deviceAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("server"); // the configuration's address and mask
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("why"); // in the reason; empty: accepted
    const QString ip = "10.1.2.3";
    const QString mask = "255.255.0.0";
    QTest::newRow("loopback") << "127.0.0.1" << ip << mask << "";
    QTest::newRow("host of the subnet") << "10.1.0.1" << ip << mask << "";
    QTest::newRow("this network") << "0.0.0.0" << ip << mask << "0.0.0.0/8";
    QTest::newRow("in 0.0.0.0/8") << "0.1.2.3" << ip << mask << "0.0.0.0/8";
    QTest::newRow("limited broadcast") << "255.255.255.255" << ip << mask << "the broadcast address";
    QTest::newRow("multicast, first") << "224.0.0.1" << ip << mask << "multicast";
    QTest::newRow("multicast, last") << "239.255.255.255" << ip << mask << "multicast";
    QTest::newRow("reserved") << "240.0.0.1" << ip << mask << "240.0.0.0/4";
    QTest::newRow("network of the subnet")
        << "10.1.0.0" << ip << mask << "the network address of the configured subnet 10.1.0.0/16";
    QTest::newRow("broadcast of the subnet")
        << "10.1.255.255" << ip << mask << "the broadcast address of the configured subnet 10.1.0.0/16";
    QTest::newRow("server octets as the compiler reads them")
        << "10.1.0.0"
        << "+10.01.2.3" << mask << "the network address";
    QTest::newRow("another subnet's network") << "10.2.0.0" << ip << mask << "";
    // /31 and /32 have no network or broadcast address of their own; a mask that is
    // not contiguous ones is no subnet at all.
    QTest::newRow("/31") << "10.1.2.2" << ip << "255.255.255.254"
                         << "";
    QTest::newRow("/32") << "10.1.2.3" << ip << "255.255.255.255"
                         << "";
    QTest::newRow("holes in the mask") << "10.1.0.0" << ip << "255.0.255.0"
                                       << "";
    QTest::newRow("/30") << "10.1.2.0" << ip << "255.255.255.252"
                         << "the network address";
    QTest::newRow("/0 refuses only the rest") << "10.1.2.0" << ip << "0.0.0.0"
                                              << "";
    QTest::newRow("not numeric") << "gateway.local" << ip << mask << "\"gateway.local\" is not a numeric";
    // The check itself does not trim. Padding around a cell is removed earlier, when the file is
    // read, as the readFile rows show.
    QTest::newRow("blanks") << " 10.1.0.1" << ip << mask << "is not a numeric";
}

// Pure: nothing is sent to any of these.
void TestFleet::deviceAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, server);
    QFETCH(QString, mask);
    QFETCH(QString, why);
    ParGenData p = defaultParGen();
    // Server and mask in the table need four parts each, since the parts are indexed without a
    // check. They may be spelled oddly, because they go into the configuration as text.
    const QStringList s = server.split('.');
    const QStringList m = mask.split('.');
    p.IEC61850_Server_IP1 = s[0], p.IEC61850_Server_IP2 = s[1], p.IEC61850_Server_IP3 = s[2],
    p.IEC61850_Server_IP4 = s[3];
    p.IEC61850_Server_SM1 = m[0], p.IEC61850_Server_SM2 = m[1], p.IEC61850_Server_SM3 = m[2],
    p.IEC61850_Server_SM4 = m[3];
    const QString reason = deviceAddressError(address, serverNetwork(p));
    // The empty case needs its own branch: contains("") is true for any string, so an unexpected
    // refusal would otherwise pass.
    QVERIFY2(why.isEmpty() ? reason.isEmpty() : reason.contains(why), qPrintable(reason));
}

void TestFleet::readFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("defaults") << QByteArray("Configuration,Address\r\nPlant,127.0.0.1\r\n")
                              << Rows{row(2, "Plant", "127.0.0.1")};
    // The cell "A;""B""" holds the separator and doubled quotes and must come out as A;"B". The
    // header names match whatever their case, and the padded " n " turns read-back off.
    QTest::newRow("BOM, semicolons, any column order, quotes, padded cells")
        << QByteArray(
               "\xEF\xBB\xBFreadback;Option;Address;Configuration\n n ;2; 127.0.0.2 ;\"A;\"\"B\"\"\"\n")
        << Rows{row(2, "A;\"B\"", "127.0.0.2", 2, false)};
    QTest::newRow("tabs, blank rows skipped, lines kept") << QByteArray(
        "Configuration\tAddress\tOption\tReadBack\n\nPlant\t127.0.0.1\t1\tY\n\t\t\t\nWarn\t127.0.0.9\t\t\n")
                                                          << Rows{row(3, "Plant", "127.0.0.1", 1),
                                                                  row(5, "Warn", "127.0.0.9")};
    QTest::newRow("a name with a line break keeps the line of its start")
        << QByteArray("Configuration,Address\n\"Two\nlines\",127.0.0.1\nPlant,127.0.0.2\n")
        << Rows{row(2, "Two\nlines", "127.0.0.1"), row(4, "Plant", "127.0.0.2")};
}

void TestFleet::readFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, rows);
    const Result<Rows> read = readFleetFile(bytes);
    QVERIFY2(read.ok, qPrintable(read.error));
    // Compares whole rows, line numbers included, since later messages point the user to those
    // lines.
    QCOMPARE(read.value, rows);
}

void TestFleet::refuseFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QByteArray head = "Configuration,Address,Option,ReadBack\n";
    // The first device is valid, so the message has to name the line of the bad row and not just
    // the first one.
    QTest::newRow("option 3") << head + "Plant,127.0.0.1,0,Y\nPlant,127.0.0.2,3,Y\n"
                              << "line 3: Option must be 0, 1 or 2, not \"3\"";
    QTest::newRow("read-back") << head + "Plant,127.0.0.1,0,yes\n"
                               << "line 2: ReadBack must be Y or N";
    QTest::newRow("host name") << head + "Plant,gateway.local,0,Y\n"
                               << "line 2: \"gateway.local\" is not a numeric IPv4 address";
    // The empty Option and ReadBack cells are allowed, which leaves the address as the only reason
    // to refuse the row.
    QTest::newRow("octet 256") << head + "Plant,127.0.0.256,,\n"
                               << "line 2: \"127.0.0.256\" is not";
    QTest::newRow("three octets") << head + "Plant,127.0.1,,\n"
                                  << "line 2: \"127.0.1\" is not";
    QTest::newRow("no configuration") << head + " ,127.0.0.1,,\n"
                                      << "line 2: no configuration";
    QTest::newRow("field count") << head + "Plant,127.0.0.1\n"
                                 << "line 2: 2 fields, the header has 4";
    QTest::newRow("no Address column")
        << QByteArray("Configuration,Option\nPlant,0\n") << "line 1: no column \"Address\"";
    QTest::newRow("unknown column") << QByteArray("Configuration,Address,Port\nPlant,127.0.0.1,1\n")
                                    << "line 1: unknown column \"Port\"";
    // The open field swallows the rest of the file; the message names the line where the quote was
    // opened.
    QTest::newRow("open quote") << head + "\"Plant,127.0.0.1,0,Y\n"
                                << "line 2: a quoted field is not closed";
    QTest::newRow("this network") << head + "Plant,0.0.0.0,,\n"
                                  << "line 2: 0.0.0.0 is in 0.0.0.0/8";
    QTest::newRow("limited broadcast") << head + "Plant,127.0.0.1,,\nPlant,255.255.255.255,,\n"
                                       << "line 3: 255.255.255.255 is the broadcast address";
    QTest::newRow("multicast") << head + "Plant,224.0.0.1,,\n"
                               << "line 2: 224.0.0.1 is a multicast address";
    QTest::newRow("reserved") << head + "Plant,240.0.0.1,,\n"
                              << "line 2: 240.0.0.1 is in the reserved 240.0.0.0/4";
    // Dropped on the way, a NUL would turn the cell into another one.
    QTest::newRow("NUL in the address")
        << head + QByteArrayLiteral("Plant,127.0.0.1\0,,\n") << "line 2: a cell holds a NUL character";
    // QByteArrayLiteral keeps the NUL inside the literal. Appended as a plain C string, the text
    // would end at "Pl" and the row would test something else.
    QTest::newRow("NUL in the name") << head + "Plant,127.0.0.1,,\n"
                                            + QByteArrayLiteral("Pl\0ant,127.0.0.2,,\n")
                                     << "line 3: a cell holds a NUL character";
    // The cell is a 1 followed by 8 MiB of digits. The message shows its first 79 characters, the
    // 1 and 78 twos, and then an ellipsis.
    QTest::newRow("long address shown elided")
        << head + "Plant,1" + QByteArray(8 << 20, '2') + ",,\n"
        << "line 2: \"1" + QString(78, '2') + "…\" is not a numeric IPv4 address";
    // What follows the line break holds a terminal escape sequence, so cutting the quoted cell at
    // the break also keeps that out of the message.
    QTest::newRow("address's second line left out") << head + "Plant,\"1.2.3.4\n\x1b[2J\",,\n"
                                                    << "line 2: \"1.2.3.4…\" is not";
    // A header with no rows and a file with no bytes are different errors, so each has its own
    // message.
    QTest::newRow("no device") << head << "the file lists no device";
    QTest::newRow("empty") << QByteArray() << "the file has no header row";
}

void TestFleet::refuseFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const Result<Rows> read = readFleetFile(bytes);
    QVERIFY(!read.ok);
    // The start of the message fixes its line number and cause, while the size limit catches a
    // cell quoted in full. The printed text is cut as well, so a failure on the huge cell stays
    // readable.
    QVERIFY2(read.error.startsWith(error) && read.error.size() < 200, qPrintable(read.error.left(300)));
}

void TestFleet::preflight_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<QStringList>("verdicts");
    QTest::addColumn<QString>("finding"); // in the table
    // The row that comes first keeps its verdict and the later one is refused. A different
    // configuration and option do not excuse the shared address.
    QTest::newRow("ready, and an address twice")
        << Rows{row(2, "Plant", "127.0.0.1"), row(3, "Warn", "127.0.0.1", 2)} << false
        << QStringList{"ready", "refused"} << "error: P0202  the address is also on line 2";
    // Updating a device at another address than the one it will have afterwards is allowed, so
    // this is a note and the row is flagged, not refused.
    QTest::newRow("another address than the server's")
        << Rows{row(2, "Plant", "127.0.0.7")} << false << QStringList{"flagged"}
        << "note: P0204  after the update the device answers at 127.0.0.1";
    // The device answers where the compiler put the address, whatever way its octets are written.
    QTest::newRow("server octets with a sign and leading zeros")
        << Rows{row(2, "Spelled", "127.0.0.1")} << false << QStringList{"ready"} << "ready";
    QTest::newRow("another address than the spelled server's")
        << Rows{row(2, "Spelled", "127.0.0.7")} << false << QStringList{"flagged"}
        << "note: P0204  after the update the device answers at 127.0.0.1";
    QTest::newRow("lint warning") << Rows{row(2, "Warn", "127.0.0.1")} << false << QStringList{"flagged"}
                                  << "note: L0107  IEC61850_Variables.xml: row 1: Molt. Factor 0";
    // The same finding as in the row before: strict turns its note into an error and the verdict
    // from flagged to refused.
    QTest::newRow("lint warning, strict")
        << Rows{row(2, "Warn", "127.0.0.1")} << true << QStringList{"refused"}
        << "error: L0107  IEC61850_Variables.xml: row 1: Molt. Factor 0";
    QTest::newRow("validation") << Rows{row(2, "Broken", "127.0.0.1"), row(3, "Plant", "127.0.0.2")} << false
                                << QStringList{"refused", "flagged"}
                                << "error: V1921  ParGen.xml: Error NTP!! Poll Time";
    QTest::newRow("no such configuration")
        << Rows{row(2, "Nope", "127.0.0.1")} << false << QStringList{"refused"}
        << "error: P0101  configuration not found: Nope";
    // Plant's server is 127.0.0.1/8.
    QTest::newRow("the broadcast address of the server's subnet")
        << Rows{row(2, "Plant", "127.255.255.255")} << false << QStringList{"refused"}
        << "error: P0201  127.255.255.255 is the broadcast address of the configured subnet 127.0.0.0/8";
    QTest::newRow("its network address, from the window")
        << Rows{row(0, "Plant", "127.0.0.0")} << false << QStringList{"refused"}
        << "error: P0201  127.0.0.0 is the network address";
    // Both errors are expected, so a missing configuration does not end the checks of the row.
    // Control characters appear as visible \x text in the row and in its findings alike.
    QTest::newRow("cells escaped")
        << Rows{row(2, "\x1b]0;owned\x07", "127.0.0.1\x1b[2J")} << false << QStringList{"refused"}
        << "   2  127.0.0.1\\x1b[2J  \\x1b]0;owned\\x07  0       refused\n"
           "      error: P0101  configuration not found: \\x1b]0;owned\\x07\n"
           "      error: P0201  \"127.0.0.1\\x1b[2J\" is not a numeric IPv4 address\n";
    // A cell is data, never a pattern: a name holding a placeholder keeps it.
    QTest::newRow("a name with a placeholder")
        << Rows{row(2, "%5", "127.0.0.1")} << false << QStringList{"refused"}
        << "   2  127.0.0.1        %5             0       refused\n";
    // Of the 100000 characters 79 are shown, then an ellipsis; the line break and the x after it
    // are left out.
    QTest::newRow("a long name shown as one short line")
        << Rows{row(2, QString(100000, 'n') + "\nx", "127.0.0.1")} << false << QStringList{"refused"}
        << "error: P0101  configuration not found: " + QString(79, 'n') + "…\n";
}

void TestFleet::preflight()
{
    QFETCH(Rows, rows);
    QFETCH(bool, strict);
    QFETCH(QStringList, verdicts);
    QFETCH(QString, finding);
    Started s;
    PreflightOptions options;
    options.strict = strict;
    // The leading :: is needed, because inside this class the plain name finds the test slot and
    // not the function under test.
    const QList<RowCheck> checks = ::preflight(s.ws, s.texts, rows, options);
    QStringList got;
    for (const RowCheck &c : checks)
        got << verdictText(c.verdict);
    QCOMPARE(got, verdicts);
    const QString table = preflightTable(rows, checks);
    QVERIFY2(table.contains(finding), qPrintable(table.left(2000)));
    // The limit is what catches the 100000-character name if it gets into the table uncut, and no
    // raw escape character may reach a terminal.
    QVERIFY(table.size() < 1000 && !table.contains(u'\x1b'));
    QCOMPARE(anyRefused(checks), verdicts.contains("refused"));
    // Preflight only checks: it must neither start the updater nor leave a job file behind,
    // whatever the verdicts are.
    QVERIFY(fakeUpdaterRuns(s.tmp.path()).isEmpty());
    QVERIFY(!QFileInfo::exists(jobFilePath(s.tmp.path())));
}

// The firmware matters only to the options that write it; the updater to all.
void TestFleet::preflightMissingPrograms()
{
    Started s;
    QFile::remove(s.tmp.filePath("MASTER/Sim40918.sim"));
    const Rows rows{row(2, "Plant", "127.0.0.1", 0), row(3, "Plant", "127.0.0.2", 1),
                    row(4, "Plant", "127.0.0.3", 2)};
    QList<RowCheck> checks = ::preflight(s.ws, s.texts, rows, {});
    QCOMPARE(checks[0].verdict, RowVerdict::Refused);
    QVERIFY(checks[1].errors.join(' ').contains("no firmware image"));
    QCOMPARE(checks[2].verdict, RowVerdict::Flagged);

    QFile::remove(updaterProgramPath(s.tmp.path()));
    // Only the option 2 row is checked again. It has just passed without the firmware, so the
    // refusal can only come from the missing updater.
    checks = ::preflight(s.ws, s.texts, rows.mid(2), {});
    QCOMPARE(checks[0].verdict, RowVerdict::Refused);
    QVERIFY(checks[0].errors.join(' ').contains("no updater program"));
}

// Every device as a single update: its images written, echo, its own job file, the
// updater; one failing device does not stop the rest.
void TestFleet::run()
{
    Started s(failingFor("127.0.0.3", 7));
    ManualClock clock;
    HostEcho echo;
    // These are the two ways to be unreachable: an echo that cannot be sent at all, and one that
    // is sent but gets no answer.
    echo.unreachable.insert("127.0.0.2");
    echo.silent.insert("127.0.0.5");
    echo.clock = &clock;
    FleetEnvironment env;
    env.update.echo = &echo;
    env.update.waitLimitMs = 30000;
    fixClock(env, clock);
    QStringList ended;
    // The index passed in counts rows from 0 and is not the line in the file. The lambda writes to
    // a local by reference, so it must not be called after this test returns.
    env.deviceEnded = [&ended](qsizetype i, const DeviceReport &r) {
        ended << QString::number(i) + ' ' + outcomeText(r.outcome);
    };
    // The first row has read-back off, which is looked for in its job file below. Warn appears
    // once, so its image on disk after the run is still the one its device got.
    const Rows rows{row(2, "Plant", "127.0.0.1", 2, false), row(3, "Plant", "127.0.0.2"),
                    row(4, "Warn", "127.0.0.3", 2), row(5, "Plant", "127.0.0.4", 2),
                    row(6, "Plant", "127.0.0.5", 2)};
    const QList<DeviceReport> reports = runFleet(s.ws, rows, env);

    QCOMPARE(ended, (QStringList{"0 ok", "1 unreachable", "2 updater failed", "3 ok", "4 unreachable"}));
    QCOMPARE(reports[1].detail, "the echo could not be sent");
    QCOMPARE(reports[4].detail, "no answer");
    // About 5 s of attempts that time out, on the test's clock: no real wait.
    QVERIFY2(reports[4].seconds > 5.0 && reports[4].seconds < 5.5,
             qPrintable(QString::number(reports[4].seconds)));
    // An echo that could not be sent is not tried again, unlike one that times out, which is
    // repeated for about 5 s.
    QCOMPARE(echo.hosts.count("127.0.0.2"), 1);
    QCOMPARE(reports[0].exitCode, std::optional<int>(0));
    QCOMPARE(reports[1].reachable, std::optional<bool>(false));
    // No exit code means that the updater never ran, which must stay distinct from the code 0 of a
    // success.
    QCOMPARE(reports[1].exitCode, std::nullopt);
    QCOMPARE(reports[2].exitCode, std::optional<int>(7));
    // The fourth device gets 08:03, so the wall clock was read once for each device before it, the
    // unreachable one included.
    QCOMPARE(reports[3].startedUtc, QDateTime(QDate(2027, 3, 1), QTime(8, 3), Qt::UTC));
    QCOMPARE(reports[3].seconds, 0.02); // two replies, one 10 ms pause after each

    // Each updater run saw its own device's job; the unreachable one got none.
    const QList<QByteArray> jobs = fakeUpdaterJobs(s.tmp.path());
    // Five devices less the two unreachable ones leave three jobs, in the order of the rows.
    QCOMPARE(jobs.size(), 3);
    const char *addresses[] = {"127.0.0.1", "127.0.0.3", "127.0.0.4"};
    for (int i = 0; i < 3; ++i)
        QVERIFY2(jobs[i].contains(QByteArray("<IP_Address_Dev>") + addresses[i] + "</IP_Address_Dev>"),
                 jobs[i].constData());
    QVERIFY(jobs[0].contains("<Ope_Read_Back>0</Ope_Read_Back>"));
    // The hashes are those of the images the device got, freshly written.
    QCOMPARE(reports[2].bank2Sha256, hex(s.tmp.filePath("PROJECTS/Warn/bin/bank2.bin")));
    // Differing hashes show that each report describes its own configuration's image and not one
    // left from another device.
    QVERIFY(reports[0].bank2Sha256 != reports[2].bank2Sha256);
    // No setting of the run is kept.
    QCOMPARE(s.ws.Settings.LastIPAddress, Workspace().Settings.LastIPAddress);
}

void TestFleet::cancel()
{
    Started s;
    HostEcho echo;
    FleetEnvironment env;
    env.update.echo = &echo;
    bool stop = false;
    env.cancelled = [&stop] { return stop; };
    // The flag goes up when the first device ends, so that device is finished normally and the run
    // stops before the second one.
    env.deviceEnded = [&stop](qsizetype, const DeviceReport &) { stop = true; };
    const QList<DeviceReport> reports = runFleet(
        s.ws,
        {row(2, "Plant", "127.0.0.1", 2), row(3, "Plant", "127.0.0.2", 2), row(4, "Plant", "127.0.0.3", 2)},
        env);
    QCOMPARE(reports[0].outcome, DeviceOutcome::Ok);
    QCOMPARE(reports[1].outcome, DeviceOutcome::NotRun);
    QCOMPARE(reports[2].outcome, DeviceOutcome::NotRun);
    // Rows that were not run still get a report, but without a start time; the single updater run
    // confirms that they were never started.
    QVERIFY(!reports[2].startedUtc.isValid());
    QCOMPARE(fakeUpdaterRuns(s.tmp.path()).size(), 1);
}

void TestFleet::report()
{
    DeviceReport done;
    // The comma and the quotes in the name force the CSV writer to quote the cell and double its
    // quotes.
    done.row = row(2, "Plant, \"north\"", "127.0.0.1", 2);
    done.reachable = true;
    done.bank1Sha256 = "aa";
    done.bank2Sha256 = "bb";
    done.exitCode = 0;
    done.startedUtc = QDateTime(QDate(2027, 3, 1), QTime(8, 0, 5), Qt::UTC);
    done.seconds = 12.25;
    done.outcome = DeviceOutcome::Ok;
    // Sets just the row and the outcome. The other values stay unset and must become empty cells,
    // not 0 or N.
    DeviceReport gone = unstartedReports({row(3, "Plant", "127.0.0.2")}, DeviceOutcome::NotRun).first();
    const QList<DeviceReport> reports{done, gone};

    QCOMPARE(reportCsv(reports),
             QByteArray("\xEF\xBB\xBF"
                        "Address,Configuration,Option,Reachable,Bank1_SHA256,Bank2_SHA256,Exit_Code,"
                        "Started_UTC,Seconds,Outcome\r\n"
                        "127.0.0.1,\"Plant, \"\"north\"\"\",2,Y,aa,bb,0,2027-03-01T08:00:05Z,12.250,ok\r\n"
                        "127.0.0.2,Plant,0,,,,,,,not run\r\n"));
    const QJsonArray json = QJsonDocument::fromJson(reportJson(reports)).array();
    QCOMPARE(json.size(), 2);
    const QJsonObject first = json[0].toObject();
    // The JSON objects carry as many keys as the CSV has columns, so a column added to one format
    // must be added to the other.
    QCOMPARE(first.keys().size(), reportColumns().size());
    QCOMPARE(first["Configuration"].toString(), done.row.configuration);
    QCOMPARE(first["Seconds"].toDouble(), 12.25);
    QCOMPARE(first["Reachable"].toBool(), true);
    QVERIFY(json[1].toObject()["Exit_Code"].isNull());
    QCOMPARE(json[1].toObject()["Outcome"].toString(), "not run");
    // The file name's extension selects JSON whatever its case; the opening bracket is that of the
    // array.
    QVERIFY(reportBytes("out.JSON", reports).startsWith("["));

    // A name a spreadsheet would run as a formula is written marked, and read back as it is.
    const QList<DeviceReport> formula =
        unstartedReports({row(2, "=1+2", "127.0.0.3")}, DeviceOutcome::NotRun);
    QVERIFY(reportCsv(formula).contains("\r\n127.0.0.3,'=1+2,0,"));
    // The apostrophe must be taken off again on reading. Otherwise the key would hold '=1+2 and
    // match no row of the fleet file.
    QCOMPARE(failedInReport(reportCsv(formula)).value, (QList<RetryKey>{{"127.0.0.3", "=1+2", 0}}));
}

void TestFleet::retry_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QString>("error"); // empty: read
    DeviceReport ok = unstartedReports({row(2, "Plant", "127.0.0.1", 2)}, DeviceOutcome::Ok).first();
    // One report list feeds both formats, so the CSV and the JSON have to give the same keys. Of
    // its three rows the second and third did not end ok.
    const QList<DeviceReport> reports{
        ok, unstartedReports({row(3, "Plant", "127.0.0.2")}, DeviceOutcome::Unreachable).first(),
        unstartedReports({row(4, "Warn", "127.0.0.3", 1)}, DeviceOutcome::NotRun).first()};
    QTest::newRow("csv") << reportCsv(reports) << QString();
    QTest::newRow("json") << reportJson(reports) << QString();
    QTest::newRow("csv without Outcome")
        << QByteArray("Address,Configuration,Option\n127.0.0.1,Plant,0\n") << "line 1: no column \"Outcome\"";
    QTest::newRow("bad option") << QByteArray("Address,Configuration,Option,Outcome\n127.0.0.1,Plant,x,ok\n")
                                << "line 2: Option must be 0, 1 or 2";
    // Text that opens with a brace is treated as JSON and refused for its shape, not parsed as a
    // CSV header.
    QTest::newRow("json object") << QByteArray("{\"Address\": 1}") << "not a JSON array";
    // JSON has no meaningful line for a row, so its message counts array elements, from 1.
    QTest::newRow("json row") << QByteArray("[{\"Address\": \"127.0.0.1\"}]")
                              << "row 1: no Address, Configuration or Outcome";
}

// Only the rows that did not end ok, matched on address, configuration and option.
void TestFleet::retry()
{
    QFETCH(QByteArray, report);
    QFETCH(QString, error);
    const Result<QList<RetryKey>> failed = failedInReport(report);
    if (!error.isEmpty()) {
        QVERIFY(!failed.ok);
        QVERIFY2(failed.error.startsWith(error), qPrintable(failed.error));
        return;
    }
    QVERIFY2(failed.ok, qPrintable(failed.error));
    // The last row has the address and configuration of a failed one but option 2 instead of 1, so
    // it must not be picked. The first row is left out because it ended ok.
    const Rows file{row(2, "Plant", "127.0.0.1", 2), row(3, "Plant", "127.0.0.2"),
                    row(4, "Warn", "127.0.0.3", 1), row(5, "Warn", "127.0.0.3", 2)};
    QCOMPARE(rowsToRetry(file, failed.value), (Rows{file[1], file[2]}));
}

void TestFleet::overall_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("failed");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("line");
    // With no device done there is no pace to reckon from, so the time left is omitted.
    QTest::newRow("nothing done yet") << 0 << 0 << 0.0 << "0/10 done, 0 failed";
    // Four devices in 20 s are 5 s each, and the six that remain need 30 s. Failed devices count
    // as done.
    QTest::newRow("seconds left") << 4 << 1 << 20.0 << "4/10 done, 1 failed, about 30 s left";
    // Nine devices at 90 s each are 810 s, or 13.5 min, which is shown as 14.
    QTest::newRow("minutes left") << 1 << 0 << 90.0 << "1/10 done, 0 failed, about 14 min left";
    // Nothing remains, so there is no estimate, although a pace is known.
    QTest::newRow("all done") << 10 << 2 << 50.0 << "10/10 done, 2 failed";
}

void TestFleet::overall()
{
    QFETCH(int, done);
    QFETCH(int, failed);
    QFETCH(double, seconds);
    QFETCH(QString, line);
    QCOMPARE(overallLine(done, 10, failed, seconds), line);
}

// The generated main creates a QCoreApplication, so the tests run without a display. The moc file
// is included after it because a class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestFleet)
#include "tst_fleet.moc"
