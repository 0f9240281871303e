#include "PseudoLanguage.h"
#include "TestSupport.h"

#include "base/FileWrite.h"
#include "base/Module.h"
#include "base/TextRules.h"
#include "base/Xml.h"
#include "core/CertificatePem.h"
#include "core/Configuration.h"
#include "core/ConfigurationDiff.h"
#include "core/ConfigurationLock.h"
#include "core/ConfigurationLockText.h"
#include "core/FieldLabels.h"
#include "core/Validation.h"
#include "core/VariableCsv.h"
#include "core/Workspace.h"
#include "text/Message.h"
#include "text/TextTable.h"
#include "update/Update.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using Produce = std::function<QString(const QString &dir)>;
Q_DECLARE_METATYPE(Produce)

// The messages of the logic come from the text table: in English they read as they always
// did, and in another language every piece of them is that language's, user data aside.
class TestLogicMessages : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { resetActiveTexts(); }
    void fromTheTable_data();
    void fromTheTable();
    void jsonKeepsEnglishBesideTheText();
};

namespace {

QString written(const QString &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir + u'/' + QLatin1String(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The pseudo language's markers and padding taken away: what the English table gives.
QString unmarked(QString text)
{
    text.remove(kPseudoOpen).remove(kPseudoClose);
    return text.remove(QRegularExpression(QStringLiteral("~+")));
}

Difference removedRow()
{
    Difference d{QStringLiteral("bank2.bin"), QStringLiteral("variable b"), Difference::Kind::Removed,
                 QStringLiteral("2")};
    d.from = {{QStringLiteral("IEC61850_Variables.xml"), QStringLiteral("b"), QStringLiteral("moved")}};
    return d;
}

} // namespace

void TestLogicMessages::fromTheTable_data()
{
    QTest::addColumn<Produce>("produce");
    QTest::addColumn<QString>("english"); // %1 stands for the test's folder

    QTest::newRow("file too large") << Produce([](const QString &dir) {
        return readFileBounded(written(dir, "big", "12345"), 4).error;
    }) << "%1/big: the file has 5 bytes, more than the limit of 4 bytes";
    QTest::newRow("not a folder") << Produce([](const QString &dir) {
        return makePrivateFolder(written(dir, "plain", "x")).error;
    }) << "%1/plain: is not a folder";
    QTest::newRow("XML refused") << Produce([](const QString &) {
        XmlDocument doc;
        return doc.loadBytes("<!DOCTYPE x><x/>").error;
    }) << "line 1, column 12: document type declarations (<!DOCTYPE>) are not accepted";
    QTest::newRow("module missing") << Produce([](const QString &dir) {
        return ModuleLoader(QStringLiteral("absent"), dir + QStringLiteral("/absent")).function("f").error;
    }) << "the module absent is not installed (not in %1)";
    QTest::newRow("device address") << Produce([](const QString &) {
        return deviceAddressError(QStringLiteral("10.0.0.255"), Ipv4Network{0x0A000000, 24});
    }) << "10.0.0.255 is the broadcast address of the configured subnet 10.0.0.0/24";
    QTest::newRow("CSV quote") << Produce([](const QString &) {
        return variablesFromCsv("Name;\"open").error;
    }) << "line 1: a quoted field is not closed";
    QTest::newRow("PEM block") << Produce([](const QString &) {
        return readPemPrivateKey("-----BEGIN A-----\nAAAA\n-----END B-----\n").error;
    }) << "block 1 begins as A but ends as B";
    QTest::newRow("PEM key") << Produce([](const QString &) { return readPemPrivateKey({}).error; })
                             << "not a file holding one PEM private key";
    QTest::newRow("lock held") << Produce([](const QString &dir) { return lockBusyFailure(dir).error; })
                               << "%1: the configuration is being changed by another process (a process "
                                  "that did not say which); try again when it has finished";
    QTest::newRow("lock nothing open") << Produce([](const QString &) {
        ConfigurationLock lock;
        return lock.acquire(QString()).error;
    }) << "No configuration is open.";
    QTest::newRow("save unread") << Produce([](const QString &) {
        Configuration c;
        return saveParGen(c, ParGenData()).error;
    }) << "the file was not read; nothing was written";
    QTest::newRow("diff line")
        << Produce([](const QString &) { return differenceLine(removedRow()); })
        << "bank2.bin: variable b: removed, was row 2 (from IEC61850_Variables.xml: b: "
           "moved)";
    QTest::newRow("diff certificate")
        << Produce([](const QString &) { return certificateTextDescription(QStringLiteral("a\r\nb\n")); })
        << "5 bytes, mixed line ends";
    QTest::newRow("finding place") << Produce([](const QString &) {
        ValidationFinding f{QStringLiteral("IEC61850_Variables.xml"), 3, QStringLiteral("ReadOnly")};
        return labelledPlace(activeTexts(), f.file, validationFindingPlace(f));
    }) << "row 3: Read Only";
    QTest::newRow("update option") << Produce([](const QString &) {
        return updateInputError(Workspace(), 99);
    }) << "Unknown update option 99";
}

void TestLogicMessages::fromTheTable()
{
    QFETCH(Produce, produce);
    QFETCH(QString, english);
    const QTemporaryDir tmp;
    const QString dir = QDir::toNativeSeparators(tmp.path());
    const QString expected = QString(english).replace(QStringLiteral("%1"), dir);
    QCOMPARE(produce(tmp.path()), expected);

    TextTable pseudo;
    loadPseudoLanguage(pseudo);
    setActiveTexts(pseudo);
    const QString marked = produce(tmp.path());
    QVERIFY2(marked.startsWith(kPseudoOpen) && marked.endsWith(kPseudoClose), qPrintable(marked));
    QCOMPARE(unmarked(marked), expected);
}

// Scripts read diff's JSON in any language: its causes stay English, its text is the line shown.
void TestLogicMessages::jsonKeepsEnglishBesideTheText()
{
    TextTable pseudo;
    loadPseudoLanguage(pseudo);
    setActiveTexts(pseudo);
    const QJsonObject o = QJsonDocument::fromJson(differencesJson({removedRow()})).array().first().toObject();
    QCOMPARE(o.value(QStringLiteral("change")).toString(), QStringLiteral("removed"));
    QCOMPARE(o.value(QStringLiteral("from")).toArray().first().toString(),
             QStringLiteral("IEC61850_Variables.xml: b: moved"));
    QCOMPARE(o.value(QStringLiteral("text")).toString(), differenceLine(removedRow()));
    QVERIFY(o.value(QStringLiteral("text")).toString().startsWith(kPseudoOpen));
}

QTEST_GUILESS_MAIN(TestLogicMessages)
#include "tst_logic_messages.moc"
