/*
 * Holds the table of finding codes against the README on one side and the validation rules on the
 * other. The first test walks findingCodes() and looks up each entry's row in the README text; the
 * second breaks the rules in one configuration and compares the codes raised with the V codes
 * listed. A new validation rule therefore needs a table entry, a README row and a faulty value
 * here.
 */
#include "core/FindingCodes.h"
#include "core/ParGen.h"
#include "core/Validation.h"
#include "core/VariableList.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestFindingCodes : public QObject
{
    Q_OBJECT

private slots:
    void codesAreUniqueAndInReadme();
    void everyValidationRuleHasItsListedCode();
};

// Scripts match the codes, so each names one check, and README says what each means.
void TestFindingCodes::codesAreUniqueAndInReadme()
{
    // README_FILE is a macro holding the path, set outside this source.
    QFile readme(QStringLiteral(README_FILE));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    static const QRegularExpression shape(QStringLiteral("^[VLP][0-9]{4}$"));
    QSet<QString> seen;
    for (const FindingCodeMeaning &c : findingCodes()) {
        QVERIFY2(shape.match(c.code).hasMatch(), qPrintable(c.code));
        QVERIFY2(!seen.contains(c.code), qPrintable(c.code));
        seen.insert(c.code);
        // The README row must match to the letter, backticks and spacing included. Both values go
        // into one arg() call, so a marker within a meaning would not be replaced.
        const QString row = QStringLiteral("| `%1` | %2 |").arg(c.code, c.meaning);
        QVERIFY2(text.contains(row), qPrintable(row));
    }
}

// A configuration that breaks every rule: each rule's own code, and the table lists the rules there are.
void TestFindingCodes::everyValidationRuleHasItsListedCode()
{
    ParGenData p = defaultParGen();
    p.Eth_Conn_Enable_DNS = true;
    p.IEC61850_Server_EN_GAT = true;
    // 256 is one more than an octet can hold.
    for (QString *octet : {&p.Eth_Conn_Primary_DNS1,   &p.Eth_Conn_Primary_DNS2,   &p.Eth_Conn_Primary_DNS3,
                           &p.Eth_Conn_Primary_DNS4,   &p.Eth_Conn_Secondary_DNS1, &p.Eth_Conn_Secondary_DNS2,
                           &p.Eth_Conn_Secondary_DNS3, &p.Eth_Conn_Secondary_DNS4, &p.IEC61850_Server_IP1,
                           &p.IEC61850_Server_IP2,     &p.IEC61850_Server_IP3,     &p.IEC61850_Server_IP4,
                           &p.IEC61850_Server_SM1,     &p.IEC61850_Server_SM2,     &p.IEC61850_Server_SM3,
                           &p.IEC61850_Server_SM4,     &p.IEC61850_Server_GAT1,    &p.IEC61850_Server_GAT2,
                           &p.IEC61850_Server_GAT3,    &p.IEC61850_Server_GAT4})
        *octet = QStringLiteral("256");
    p.IEC61850_Server_Port = QStringLiteral("10000");
    p.IEC61850_Server_Name_Of_Server = QString();
    p.NTP_Poll_Time = QStringLiteral("soon");
    p.SERIAL_STOPBITS = 1;
    p.SERIAL_PARITY = 1;
    // One enabled row carries the faults of the variable rules together, so that each rule has a
    // single place to fire.
    TIEC61850_Var_Row row;
    row.Enable = QStringLiteral("Y");
    row.Name = QStringLiteral("x");
    row.Type = QStringLiteral("Digital (Bit)");
    row.Length = QStringLiteral("9");
    row.Position = QStringLiteral("5000");
    row.MultiplicationFactor = QStringLiteral("many");

    const QList<ValidationFinding> found = validationFindings(p, {row});
    QSet<QString> codes;
    for (const ValidationFinding &f : found) {
        QVERIFY2(isListedCode(f.code()), qPrintable(f.code()));
        codes.insert(f.code());
    }
    // Equal sizes mean that no code came twice, neither from two rules sharing one nor from a rule
    // firing twice.
    QCOMPARE(codes.size(), found.size());
    QSet<QString> listed;
    for (const FindingCodeMeaning &c : findingCodes())
        if (c.code.startsWith(u'V'))
            listed.insert(c.code);
    // Works both ways: a listed V code that nothing raised fails just like a raised one missing
    // from the table.
    QCOMPARE(codes, listed);
    // Pins which finding comes first, which the sets above cannot show.
    QCOMPARE(found.first().code(), QStringLiteral("V1951"));
}

QTEST_GUILESS_MAIN(TestFindingCodes)
#include "tst_finding_codes.moc"
