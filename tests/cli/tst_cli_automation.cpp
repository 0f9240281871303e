#include "CliFixture.h"
#include "FakeUpdater.h"

#include "update/Update.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// What scripts and configuration-management modules drive: import-files, and
// compile and update with JSON output.
class TestCliAutomation : public QObject
{
    Q_OBJECT

private slots:
    void importFiles_data();
    void importFiles();
    void brokenFileIsNamed();
    void compileHashes();
    void updateJson_data();
    void updateJson();
};

namespace {

const QString kName = QStringLiteral("Plant");
const QString kParGen = QStringLiteral("PROJECTS/Plant/ParGen.xml");

QByteArray validParGen(const QString &ip4 = QStringLiteral("10"))
{
    return parGenXml(
        {{"IEC61850_Server_IP1", "10"}, {"IEC61850_Server_IP4", ip4}, {"NTP_Poll_Time", "1000"}});
}

QJsonObject jsonObject(const CliResult &r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        qWarning("not a JSON object: %s", r.out.constData());
    return doc.object();
}

QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

void TestCliAutomation::importFiles_data()
{
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("stored"); // the given content is now the configuration's
    QTest::addColumn<QString>("code"); // of the finding that refused it

    QTest::newRow("new content") << validParGen("11") << QStringList{} << 0 << true << true << "";
    QTest::newRow("same content, other bytes") << validParGen() + "\n\n"
                                               << QStringList{} << 0 << false << true << "";
    QTest::newRow("dry run") << validParGen("11") << QStringList{"--dry-run"} << 0 << true << false << "";
    QTest::newRow("a rule fails") << parGenXml({{"NTP_Poll_Time", "-1"}}) << QStringList{} << 1 << false
                                  << false << "V1921";
}

// Changed only when the stored bytes change; nothing is written for a dry run or a failed rule.
void TestCliAutomation::importFiles()
{
    QFETCH(QByteArray, given);
    QFETCH(QStringList, extra);
    QFETCH(int, exitCode);
    QFETCH(bool, changed);
    QFETCH(bool, stored);
    QFETCH(QString, code);
    TempWorkspace tmp;
    writeConfiguration(tmp, kName, {validParGen(), {}, {}});
    const QByteArray before = tmp.read(kParGen);
    tmp.write("given.xml", given);

    const CliResult r = runIn(
        tmp, QStringList{"import-files", kName, "--pargen", tmp.filePath("given.xml"), "--format", "json"}
                 + extra);
    QCOMPARE(r.exitCode, exitCode);
    const QJsonObject o = jsonObject(r);
    QCOMPARE(o.value("changed").toBool(), changed);
    QCOMPARE(o.value("files").toArray().at(0).toObject().value("file").toString(), QString("ParGen.xml"));
    QCOMPARE(!o.value("differences").toArray().isEmpty(), changed);
    const QJsonArray findings = o.value("findings").toArray();
    QCOMPARE(findings.isEmpty() ? QString() : findings.at(0).toObject().value("code").toString(), code);
    QCOMPARE(tmp.read(kParGen) != before, changed && stored);

    // A second run finds the content there and writes nothing.
    if (stored) {
        const QDateTime modified = QFileInfo(tmp.filePath(kParGen)).lastModified();
        const CliResult again = runIn(tmp, {"import-files", kName, "--pargen", tmp.filePath("given.xml")});
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(again.out, QByteArray("ParGen.xml: unchanged\n"));
        QCOMPARE(QFileInfo(tmp.filePath(kParGen)).lastModified(), modified);
    }
}

// The reason names the file as given, not the copy it was read from.
void TestCliAutomation::brokenFileIsNamed()
{
    TempWorkspace tmp;
    writeConfiguration(tmp, kName, {validParGen(), {}, {}});
    const QByteArray before = tmp.read(kParGen);
    tmp.write("broken.xml", "<Par_Gen><unclosed></Par_Gen>");
    const CliResult r = runIn(tmp, {"import-files", kName, "--pargen", tmp.filePath("broken.xml")});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith(tmp.filePath("broken.xml").toUtf8() + ": line 1"), r.err.constData());
    QCOMPARE(tmp.read(kParGen), before);
}

void TestCliAutomation::compileHashes()
{
    TempWorkspace tmp;
    writeConfiguration(tmp, kName, {validParGen(), {}, {}});
    const CliResult r = runIn(tmp, {"compile", kName, "--format", "json"});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = jsonObject(r);
    QCOMPARE(o.value("bank1_bytes").toInt(), 2048);
    QCOMPARE(o.value("bank1_sha256").toString(), sha256(tmp.read("PROJECTS/Plant/bin/bank1.bin")));
    QCOMPARE(o.value("bank2_sha256").toString(), sha256(tmp.read("PROJECTS/Plant/bin/bank2.bin")));
}

void TestCliAutomation::updateJson_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QJsonValue>("updaterExit");

    QTest::newRow("ok") << QByteArray("exit 0") << false << 0 << "ok" << QJsonValue(0);
    QTest::newRow("updater fails") << QByteArray("exit 3") << false << 5 << "updater_failed" << QJsonValue(3);
    // Flagged: the device answers at the configured address afterwards.
    QTest::newRow("dry run") << QByteArray("exit 0") << true << 0 << "flagged" << QJsonValue();
}

// Only loopback is asked; the hashes are those of the images the job names.
void TestCliAutomation::updateJson()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, dryRun);
    QFETCH(int, exitCode);
    QFETCH(QString, outcome);
    QFETCH(QJsonValue, updaterExit);
    if (const Result<> echo = systemEchoAvailable(); !echo.ok && !dryRun)
        QSKIP(qPrintable("no ICMP echo on this system: " + echo.error));
    TempWorkspace tmp;
    writeConfiguration(tmp, kName, {validParGen(), {}, {}});
    tmp.write("MASTER/Sim40918.sim", "firmware");
    installFakeUpdater(tmp.path(), body);

    QStringList args{"update", kName, "--address", "127.0.0.1", "--option", "2", "--format", "json"};
    if (dryRun)
        args << "--dry-run";
    const CliResult r = runIn(tmp, args);
    QCOMPARE(r.exitCode, exitCode);
    const QJsonObject o = jsonObject(r);
    QVERIFY2(o.value("outcome").toString() == outcome, r.out.constData());
    QCOMPARE(o.value("exit_code"), dryRun ? QJsonValue(QJsonValue::Undefined) : updaterExit);
    QCOMPARE(o.value("option").toInt(), 2);
    QCOMPARE(fakeUpdaterRuns(tmp.path()).size(), dryRun ? 0 : 1);
    QCOMPARE(QFileInfo::exists(tmp.filePath("PROJECTS/Plant/bin/bank1.bin")), !dryRun);
    const CliResult compiled = runIn(tmp, {"compile", kName, "--format", "json"});
    QCOMPARE(o.value("bank2_sha256"), jsonObject(compiled).value("bank2_sha256"));
}

QTEST_GUILESS_MAIN(TestCliAutomation)
#include "tst_cli_automation.moc"
