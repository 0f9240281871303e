// The main window's count kept in the workspace: used only while everything it depends on is
// as it was, and always the count a full check gives.
#include "CertificateFixture.h"
#include "TestSupport.h"

#include "base/Xml.h"
#include "core/CertificateRenewal.h"
#include "core/KnownCertList.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "lint/CountMemo.h"
#include "text/TextTable.h"

#include <QHash>
#include <QTimeZone>
#include <QTest>

#include <functional>

// These tests tell a kept count from a fresh one by what gets parsed: a full check loads the
// configuration's three XML files, a kept count loads none of them. The numbers alone could not
// show it, as both ways must give the same ones.
class TestCountMemo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keptCountIsTheFullCount();
    void countedAgainWhen_data();
    void countedAgainWhen();
    void validity_data();
    void validity();

private:
    // Filled once in initTestCase. The row lambdas of countedAgainWhen_data reach it through this,
    // long after that function has returned.
    TestCertificates m_certs;
};

namespace {

const QString kName = QStringLiteral("Plant");
// Parses by bare file name. It is global because countParse has no object to write to.
QHash<QString, int> g_parsed;

void countParse(const QString &path)
{
    // The part after the last slash is the key, so the same file name counts together whatever its
    // folder; a name not yet in the hash starts from 0.
    ++g_parsed[path.section(u'/', -1)];
}

// What one count parsed of the configuration's three files.
struct Parses
{
    // Clears the shared counters, so a second Parses made while the first still lives wipes what
    // the first one counted. Read a count before the next Parses is made.
    Parses() { g_parsed.clear(), m_before = setXmlLoadObserver(countParse); }
    ~Parses() { setXmlLoadObserver(m_before); }
    // A file that was not parsed adds 0, and parses of other XML files, such as the kept count
    // itself, are left out.
    int configurationFiles() const
    {
        return g_parsed.value("ParGen.xml") + g_parsed.value("IEC61850_Variables.xml")
               + g_parsed.value("TLS_Known_Cert.xml");
    }

private:
    XmlLoadObserver m_before = nullptr;
};

// A configuration on disk with its workspace open. dir is declared first and so destroyed last,
// after the workspace that was opened on it.
struct Fixture
{
    TempWorkspace dir;
    Workspace ws;
    TextTable texts;

    // TLS and its known list are switched on so that the count depends on certificates and on the
    // time, not on the variable list alone. Failures end the program with qFatal, because QVERIFY
    // would only leave the constructor and the test would run on.
    Fixture(const TestCertificates &certs, const QStringList &known)
    {
        const QString folder = dir.makeConfiguration(kName);
        ParGenData p = defaultParGen();
        p.TLS_Server_Enable = true;
        p.TLS_Server_Enable_Known_Cert = true;
        p.TLS_Server_Server_Certificate = certs.text("server.pem");
        p.TLS_Server_Root_Certificate = certs.text("root.pem");
        p.TLS_Server_Key = certs.text("server-enc.key");
        p.TLS_Server_Key_Password = QStringLiteral("secret");
        QList<TKnown_Cert_Row> rows;
        // A name given twice makes two rows with the same certificate, which is how a test asks
        // for a warning.
        for (const QString &name : known)
            rows.append({true, certs.text(name), name});
        if (!Save_ParGen(folder + "/ParGen.xml", p).ok
            || !saveKnownCertList(folder + "/TLS_Known_Cert.xml", rows).ok
            || !saveVariableList(folder + "/IEC61850_Variables.xml", QList<TIEC61850_Var_Row>(kVariableRows))
                    .ok)
            qFatal("cannot write the configuration");
        // The three files have to be on disk before this point, since the configuration is opened
        // from them.
        startUp(ws, texts, dir.path());
        if (!openConfiguration(ws, kName))
            qFatal("cannot open the configuration");
    }
    // The expiry window is read from the workspace at each call, so a test that changes
    // ExpiringDays gets the new value in its next count.
    Result<DiagnosticCount> count(const QDateTime &at, CountMemoUse use = CountMemoUse::ReadAndKeep) const
    {
        return countFindings(ws, texts, at, ws.Settings.ExpiringDays, use);
    }
};

// Makes a count comparable as text: a mismatch prints both numbers, and a failed count shows its
// error instead of passing for zero findings.
QString countText(const Result<DiagnosticCount> &r)
{
    return r.ok ? QStringLiteral("%1 serious, %2 warnings").arg(r.value.serious).arg(r.value.warnings)
                : r.error;
}

// The end of the first certificate in the file, or an invalid time if there is none to read, which
// the caller has to check for.
QDateTime expiryOf(const TestCertificates &certs, const QString &name)
{
    const Result<QList<CertificateFacts>> facts = readCertificateFacts(certs.text(name));
    return facts.ok && !facts.value.isEmpty() ? facts.value.front().notAfter : QDateTime();
}

} // namespace

void TestCountMemo::initTestCase()
{
    MAKE_TEST_CERTIFICATES(m_certs);
}

void TestCountMemo::keptCountIsTheFullCount()
{
    Fixture f(m_certs, {"ec.pem", "ec.pem"});
    // A minute on: the certificates were made just now, and no count is kept that near their start.
    const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(60);
    // The full check runs before any Parses exists, so its own loading is not counted below.
    const Result<QList<Diagnostic>> full =
        configurationDiagnostics(f.ws, f.texts, at, f.ws.Settings.ExpiringDays);
    QVERIFY2(full.ok, qPrintable(full.error));
    const DiagnosticCount expected = countDiagnostics(full.value);
    QVERIFY(expected.warnings > 0); // the repeated row
    {
        Parses parses;
        QCOMPARE(countText(f.count(at)), countText(Result<DiagnosticCount>::success(expected)));
        QCOMPARE(parses.configurationFiles(), 3);
    }
    QVERIFY(QFile::exists(f.dir.filePath("findings-count.xml")));
    Parses parses;
    // A minute later, with nothing changed, the count must come from the kept file: the same
    // numbers and no parse.
    QCOMPARE(countText(f.count(at.addSecs(60))), countText(Result<DiagnosticCount>::success(expected)));
    QCOMPARE(parses.configurationFiles(), 0);
}

void TestCountMemo::countedAgainWhen_data()
{
    // What changes between a kept count and the next, and whether that count finds otherwise.
    QTest::addColumn<std::function<void(Fixture &, QDateTime &)>>("change");
    // False means the count has to be made again although it comes out the same, so a needless
    // reuse shows only in the parses.
    QTest::addColumn<bool>("differs");
    using Change = std::function<void(Fixture &, QDateTime &)>;
    // One known certificate becomes a good row and an unreadable one. A QVERIFY that fails in here
    // leaves only the lambda, but still marks the test as failed.
    QTest::newRow("a file's bytes") << Change([this](Fixture &f, QDateTime &) {
        QList<TKnown_Cert_Row> rows{{true, m_certs.text("ec.pem"), "a"}, {true, QStringLiteral("junk"), "b"}};
        QVERIFY(saveKnownCertList(f.ws.TLSKnownCertFile, rows).ok);
    }) << true;
    QTest::newRow("the expiry window")
        << Change([](Fixture &f, QDateTime &) { f.ws.Settings.ExpiringDays = 3650; }) << true;
    // No file and no setting changes here; only the time moves, to a day after the server
    // certificate ends.
    QTest::newRow("past a certificate's end") << Change([this](Fixture &, QDateTime &at) {
        const QDateTime end = expiryOf(m_certs, "server.pem");
        QVERIFY(end.isValid());
        at = end.addDays(1);
    }) << true;
    // Puts a 1 before the kept identity, so "ab" would become "1ab" and no longer match. The
    // configuration is untouched, hence the same count.
    QTest::newRow("the certificate code's files") << Change([](Fixture &f, QDateTime &) {
        const QString memo = f.dir.filePath("findings-count.xml");
        QByteArray bytes = f.dir.read("findings-count.xml");
        bytes.replace("identity=\"", "identity=\"1");
        f.dir.write("findings-count.xml", bytes);
        QVERIFY(QFile::exists(memo));
    }) << false;
    // XML cut off in the middle of a tag must lead to a full count, not to an error.
    QTest::newRow("a kept file not well-formed")
        << Change([](Fixture &f, QDateTime &) { f.dir.write("findings-count.xml", "<FindingCounts><count"); })
        << false;
    QTest::newRow("another language")
        << Change([](Fixture &f, QDateTime &) { f.ws.Settings.LanguageName = QStringLiteral("German"); })
        << false;
}

void TestCountMemo::countedAgainWhen()
{
    QFETCH(std::function<void(Fixture &, QDateTime &)>, change);
    QFETCH(bool, differs);
    Fixture f(m_certs, {"ec.pem"});
    QDateTime at = QDateTime::currentDateTimeUtc().addSecs(60);
    const Result<DiagnosticCount> before = f.count(at);
    QVERIFY2(before.ok, qPrintable(before.error));
    change(f, at);
    // Made after the change, so that neither the first count nor the change itself is in the
    // counters.
    Parses parses;
    const Result<DiagnosticCount> after = f.count(at);
    // Has to come before the full check below, whose own parsing could add to the counters.
    QCOMPARE(parses.configurationFiles(), 3);
    const Result<QList<Diagnostic>> full =
        configurationDiagnostics(f.ws, f.texts, at, f.ws.Settings.ExpiringDays);
    QCOMPARE(countText(after), countText(Result<DiagnosticCount>::success(countDiagnostics(full.value))));
    QCOMPARE(countText(after) != countText(before), differs);
    // And kept again, for the next start.
    Parses again;
    QCOMPARE(countText(f.count(at)), countText(after));
    QCOMPARE(again.configurationFiles(), 0);
}

void TestCountMemo::validity_data()
{
    QTest::addColumn<QList<qint64>>("moments"); // seconds from at
    QTest::addColumn<bool>("holds");
    QTest::addColumn<qint64>("from"); // milliseconds from at; 0: open
    QTest::addColumn<qint64>("until");
    QTest::newRow("no certificate") << QList<qint64>{} << true << qint64(0) << qint64(0);
    // The bounds keep two seconds clear of the nearest moment on each side: -100 s gives -100000 +
    // 2000 = -98000 ms, and 50 s gives 50000 - 2000 = 48000 ms. The moment at 3600 s lies behind
    // the nearer one and has no effect.
    QTest::newRow("between two") << QList<qint64>{-100, 50, 3600} << true << qint64(-98000) << qint64(48000);
    // Only the latest of the earlier moments matters: -5000 + 2000 = -3000 ms. With nothing ahead
    // the end stays open.
    QTest::newRow("only earlier ones") << QList<qint64>{-100, -5} << true << qint64(-3000) << qint64(0);
    // The margin after -1 s runs to 1000 ms past at, so at falls inside it. Nothing holds then,
    // and both bounds stay unset although another moment lies ahead.
    QTest::newRow("a second after one") << QList<qint64>{-1, 100} << false << qint64(0) << qint64(0);
    QTest::newRow("right at one") << QList<qint64>{0} << false << qint64(0) << qint64(0);
}

void TestCountMemo::validity()
{
    QFETCH(QList<qint64>, moments);
    QFETCH(bool, holds);
    QFETCH(qint64, from);
    QFETCH(qint64, until);
    // A fixed UTC time, so the result depends neither on the clock nor on the local time zone.
    const QDateTime at(QDate(2027, 1, 1), QTime(12, 0), QTimeZone::utc());
    QList<QDateTime> times;
    for (qint64 s : moments)
        times.append(at.addSecs(s));
    const CountValidity v = countValidity(times, at);
    QCOMPARE(v.holds, holds);
    // An open bound is an invalid QDateTime, written as 0 in the table, so a row cannot ask for a
    // bound exactly at the moment itself.
    QCOMPARE(v.from, from ? at.addMSecs(from) : QDateTime());
    QCOMPARE(v.until, until ? at.addMSecs(until) : QDateTime());
}

QTEST_GUILESS_MAIN(TestCountMemo)
#include "tst_count_memo.moc"
