/*
 * Runs the lint checks on faulty input while a pseudo language is active and looks for texts that
 * stayed untranslated. init switches that language on before each test and cleanup resets the
 * texts after it, so a test may itself go back to English midway. troubledVariables and
 * troubledTls supply the faults; the findings, their JSON, the text map and the SVG made from them
 * are then searched for the pseudo markers. A text is covered only if this input sets it off, so a
 * new check needs a fault of its own here.
 */
#include "CertificateFixture.h"
#include "PseudoLanguage.h"
#include "compiler/Compiler.h"
#include "core/Validation.h"
#include "core/VariableList.h"
#include "core/Workspace.h"
#include "lint/CertificateLint.h"
#include "lint/DataArrayMap.h"
#include "lint/Finding.h"
#include "lint/ImageLint.h"
#include "lint/NameLint.h"
#include "lint/VariableLint.h"
#include "text/Message.h"
#include "text/TextTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// Lint's findings say what they say in the language shown, the certificate module's too
// (it holds a text library of its own), while JSON keeps the English for scripts.
class TestLintTexts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void findingsComeInTheLanguageShown();
    void englishStaysForScripts();
    void mapInTheLanguageShown();
};

namespace {

// Fills the row by position, so the values must stay in the order of the fields of
// TIEC61850_Var_Row. The row is always enabled, as a disabled one would raise nothing.
TIEC61850_Var_Row var(const QString &name, const QString &type, const QString &length,
                      const QString &position, const QString &startBit = QString(),
                      const QString &factor = QStringLiteral("None"))
{
    return {"Y", name, type, length, "N", position, startBit, "None", factor, "N", "N", QString()};
}

// Rows that set off every check of the variable list, the overlaps in their three forms.
QList<LintVariable> troubledVariables()
{
    // The row "end" stops at 1436 + 4 = 1440, two bytes past the 1438 of the data array. a and b
    // share a single bit; the two c rows and d cover bytes 50 to 53, 52 to 55 and 51 to 54, so
    // bytes 51 to 54 are shared among three rows.
    QList<TIEC61850_Var_Row> rows = {var("neg", "Int", "2", "-1"),
                                     var("end", "Int", "4", "1436"),
                                     var("bit", "Digital (Bit)", "2", "10", "9"),
                                     var("float", "Float", "2", "20"),
                                     var("unused", "Int", "2", "30", "3", "0"),
                                     var("a", "Digital (Bit)", "1", "40", "1"),
                                     var("b", "Digital (Bit)", "1", "40", "1"),
                                     var("c", "Int", "4", "50"),
                                     var("c", "Int", "4", "52"),
                                     var("d", "Int", "4", "51")};
    // With "neg" these make 26 rows of negative Position, more than are listed one by one, so the
    // line that sums up the rest is tested too.
    for (int n = 0; n < 25; ++n)
        rows.append(var(QStringLiteral("z%1").arg(n), "Int", "2", "-5"));
    return lintVariablesOfRows(rows);
}

// TLS texts with faults of most kinds: a weak server certificate beside another, a root that
// did not sign it, no key, and a known list with an empty, a broken and a doubled row.
CompiledTls troubledTls(const TestCertificates &certs)
{
    CompiledTls tls;
    tls.tlsOn = true;
    tls.key = QStringLiteral("no key here");
    // Two PEM texts joined, so the server field holds more than one certificate.
    tls.server = certs.text("weak.pem") + certs.text("sha1.pem");
    tls.root = certs.text("other-root.pem");
    tls.knownOn = true;
    tls.known = {{1, QString()},
                 {2, QStringLiteral("junk")},
                 {3, certs.text("peer-crit.pem")},
                 {4, certs.text("peer-crit.pem")}};
    return tls;
}

} // namespace

void TestLintTexts::init()
{
    showPseudoLanguage();
}

void TestLintTexts::cleanup()
{
    resetActiveTexts();
}

void TestLintTexts::findingsComeInTheLanguageShown()
{
    TestCertificates certs;
    MAKE_TEST_CERTIFICATES(certs);
    QList<LintFinding> findings = lintVariables(troubledVariables());
    // Between them the two names give a device name, an ending in a space, an ending in a dot and
    // a forbidden character, each with a text of its own.
    findings += lintConfigurationName(QStringLiteral("CON. "));
    findings += lintConfigurationName(QStringLiteral("a:b."));
    // Ten bytes under the limit still fits but is well above 90 % of it, which gives the size
    // warning.
    findings += lintImage(FileResult::success(), qsizetype(kBank2Limit) - 10);
    CompiledImages images;
    // A workspace with no configuration open is there for the failed compile, whose message comes
    // from the compiler and has to be translated as well.
    findings += lintImage(Compile_Images(Workspace(), images), 0);
    const Result<QList<LintFinding>> fromModule =
        lintCertificates(troubledTls(certs), QDateTime::currentDateTimeUtc());
    QVERIFY2(fromModule.ok, qPrintable(fromModule.error));
    QVERIFY(fromModule.value.size() >= 6);
    findings += fromModule.value;
    QSet<QString> codes;
    for (const LintFinding &f : std::as_const(findings)) {
        codes.insert(f.code);
        QVERIFY2(isPseudoText(f.text), qPrintable(f.code + u' ' + f.text));
        // A line starts with the code and two spaces. For "L0101  ..." the first space is at 5, so
        // the text is taken from 7; the code is the same in every language.
        const QString line = findingLine(f);
        QVERIFY2(isPseudoText(line.mid(line.indexOf(u' ') + 2)), qPrintable(line));
        // Places such as "row 3" and "size" contain words and need translating; other places are
        // not checked here.
        if (f.where.startsWith(u"row") || f.where == u"size")
            QVERIFY2(isPseudoText(findingPlace(f.where)), qPrintable(f.where));
    }
    // Guards against a loop that passes because few checks fired. On failure the message lists the
    // codes that did come.
    QVERIFY2(codes.size() >= 20, qPrintable(QStringList(codes.begin(), codes.end()).join(u' ')));
}

void TestLintTexts::englishStaysForScripts()
{
    // A finding built by hand, since validation takes its texts by number from the table passed
    // in.
    const QList<LintFinding> validation = validationLintFindings(
        activeTexts(),
        {{QStringLiteral("ParGen.xml"), 0, QStringLiteral("IEC61850_Server_Name_Of_Server"), 1961}});
    QVERIFY(isPseudoText(validation.first().text));
    QCOMPARE(QJsonDocument::fromJson(findingsJson(validation)).array().first().toObject()["text"].toString(),
             txEnglish(1961));
    const QList<LintFinding> findings = lintVariables(troubledVariables());
    QVERIFY(!findings.isEmpty());
    const QJsonArray json = QJsonDocument::fromJson(findingsJson(findings)).array();
    QCOMPARE(json.size(), findings.size());
    for (qsizetype i = 0; i < findings.size(); ++i) {
        const QJsonObject o = json[i].toObject();
        // "message" carries the text as shown and "text" the English one.
        QCOMPARE(o["message"].toString(), findings[i].text);
        QVERIFY2(!o["text"].toString().contains(kPseudoOpen), qPrintable(o["text"].toString()));
        QVERIFY(o["where"].toString() == findings[i].where);
    }
    // The JSON was made while the pseudo language was active. Linting the same rows again in
    // English must give the very texts it holds, which also needs the findings to come in the same
    // order.
    resetActiveTexts();
    const QList<LintFinding> english = lintVariables(troubledVariables());
    for (qsizetype i = 0; i < findings.size(); ++i)
        QCOMPARE(json[i].toObject()["text"].toString(), english[i].text);
}

void TestLintTexts::mapInTheLanguageShown()
{
    const QString map = dataArrayMapText(troubledVariables());
    const QStringList lines = map.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.first().startsWith(kPseudoOpen), qPrintable(lines.first()));
    // Below the grid: the legend and the overlaps, a text each.
    const QStringList below = map.section(QStringLiteral("\n\n"), 1).split(u'\n', Qt::SkipEmptyParts);
    // Makes sure that there are lines to check, as the loop below would pass on an empty list.
    // Taking all after the first blank line leaves out the grid, which is mostly numbers.
    QVERIFY(below.size() > 10);
    for (const QString &line : below)
        QVERIFY2(isPseudoText(line), qPrintable(line));
    const QString svg = QString::fromUtf8(dataArrayMapSvg(troubledVariables()));
    QVERIFY(svg.contains(kPseudoOpen + QStringLiteral("overlap")));
    QVERIFY(svg.contains(QStringLiteral("<title>") + kPseudoOpen));
}

QTEST_GUILESS_MAIN(TestLintTexts)
#include "tst_lint_texts.moc"
