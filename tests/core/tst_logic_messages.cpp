/*
 * Provokes messages from many parts of the logic and checks that their wording follows the active
 * text table. Each row holds a function that produces one message and the English text it must
 * give; the test calls that function under the English texts, then under a table in capitals, then
 * under the pseudo language. The active table is shared by the whole process, so it is put back
 * after each row. A second test checks which parts of the JSON of a difference follow the language
 * and which do not.
 */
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
// Qt Test keeps column values by their meta type, so the function type must be declared here
// before a column or QFETCH can use it.
Q_DECLARE_METATYPE(Produce)

// The messages of the logic come from the text table: in English they read as they always
// did, and in another language every piece of them is that language's, user data aside.
class TestLogicMessages : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row too. Without it the pseudo language set by one row
    // would still be active when the next row compares with English.
    void cleanup() { resetActiveTexts(); }
    void fromTheTable_data();
    void fromTheTable();
    void jsonKeepsEnglishBesideTheText();
};

namespace {

// The file is closed, and so flushed, when this returns, so the code under test reads it complete.
// A failed write ends the run, since the row would otherwise report some other message.
QString written(const QString &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir + u'/' + QLatin1String(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The whole table in capitals: a message in it that holds a small letter, user data aside,
// has a piece that is not the table's, even one the markers of the pseudo language enclose.
TextTable capitalsLanguage()
{
    TextTable t;
    t.Build_Default_Texts();
    TextTable capitals = t;
    // The language file is made from the default texts, loses its first three bytes, is put in
    // capitals as a whole and is then applied over a copy of those defaults.
    capitals.applyLanguageText(QString::fromUtf8(languageFileBytes(t).mid(3)).toUpper());
    return capitals;
}

// The pseudo language's markers and padding taken away: what the English table gives.
QString unmarked(QString text)
{
    text.remove(kPseudoOpen).remove(kPseudoClose);
    // Runs of tildes go wherever they stand, so an English text compared this way must not contain
    // any itself.
    return text.remove(QRegularExpression(QStringLiteral("~+")));
}

// One difference for both tests: row 2 of a file removed because of one cause. The three parts of
// the cause are shown joined, as "VARIABLES.XML: B: MOVED".
Difference removedRow()
{
    Difference d{QStringLiteral("BANK2.BIN"), QStringLiteral("VARIABLE B"), Difference::Kind::Removed,
                 QStringLiteral("2")};
    d.from = {{QStringLiteral("VARIABLES.XML"), QStringLiteral("B"), QStringLiteral("MOVED")}};
    return d;
}

} // namespace

void TestLogicMessages::fromTheTable_data()
{
    // The column holds a function and not a finished string, because the message has to be made
    // anew under each table.
    QTest::addColumn<Produce>("produce");
    // %1 stands for the test's folder; the rest of the user data is in capitals.
    QTest::addColumn<QString>("english");

    QTest::newRow("file too large") << Produce([](const QString &dir) {
        return readFileBounded(written(dir, "BIG", "12345"), 4).error;
    }) << "%1/BIG: the file has 5 bytes, more than the limit of 4 bytes";
    QTest::newRow("not a folder") << Produce([](const QString &dir) {
        return makePrivateFolder(written(dir, "PLAIN", "x")).error;
    }) << "%1/PLAIN: is not a folder";
    // Counted from one, column 12 is the > that ends the declaration.
    QTest::newRow("XML refused") << Produce([](const QString &) {
        XmlDocument doc;
        return doc.loadBytes("<!DOCTYPE x><x/>").error;
    }) << "line 1, column 12: document type declarations (<!DOCTYPE>) are not accepted";
    QTest::newRow("XML broken") << Produce([](const QString &dir) {
        XmlDocument doc;
        return doc.loadFile(written(dir, "BROKEN.XML", "<a>\n</b>")).error;
    }) << "%1/BROKEN.XML: line 2, column 3: mismatched tag";
    // The loader is given the module's own folder, but the message names the folder above it,
    // which is the test's.
    QTest::newRow("module missing") << Produce([](const QString &dir) {
        return ModuleLoader(QStringLiteral("ABSENT"), dir + QStringLiteral("/ABSENT")).function("f").error;
    }) << "the module ABSENT is not installed (not in %1)";
    // 0x0A000000 is 10.0.0.0. A prefix of 24 leaves eight host bits, and with all of them set the
    // last number is 255, the broadcast address.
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
    // Nobody holds a lock in this fresh folder, so there is no process to name and the message
    // takes its wording for an unknown holder.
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
    QTest::newRow("diff line") << Produce([](const QString &) { return differenceLine(removedRow()); })
                               << "BANK2.BIN: VARIABLE B: removed, was row 2 (from VARIABLES.XML: B: MOVED)";
    // The five bytes are a, CR, LF, b and LF: one line ends in CR LF and the other in LF alone,
    // hence "mixed".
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
    // The folder's name is new in each run, so it is put in for %1 only here.
    const QString expected = QString(english).replace(QStringLiteral("%1"), tmp.path());
    // Some messages name a path as the system writes it, some as given.
    QCOMPARE(QDir::fromNativeSeparators(produce(tmp.path())), expected);

    setActiveTexts(capitalsLanguage());
    // The temporary path may hold small letters, so it is removed before the search. Separators
    // are converted first, as the path would otherwise not match on Windows.
    const QString capitals = QDir::fromNativeSeparators(produce(tmp.path())).remove(tmp.path());
    QVERIFY2(!capitals.contains(QRegularExpression(QStringLiteral("\\p{Ll}"))), qPrintable(capitals));

    TextTable pseudo;
    loadPseudoLanguage(pseudo);
    setActiveTexts(pseudo);
    const QString marked = produce(tmp.path());
    // A message put together outside the table would lack a marker at its start or end. Foreign
    // pieces in the middle are found by the capitals above.
    QVERIFY2(marked.startsWith(kPseudoOpen) && marked.endsWith(kPseudoClose), qPrintable(marked));
    QCOMPARE(QDir::fromNativeSeparators(unmarked(marked)), expected);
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
             QStringLiteral("VARIABLES.XML: B: MOVED"));
    // Both sides are made under the pseudo language, so equality alone would also hold if neither
    // were translated; the next check rules that out.
    QCOMPARE(o.value(QStringLiteral("text")).toString(), differenceLine(removedRow()));
    QVERIFY(o.value(QStringLiteral("text")).toString().startsWith(kPseudoOpen));
}

QTEST_GUILESS_MAIN(TestLogicMessages)
#include "tst_logic_messages.moc"
