#include "CertificateFixture.h"
#include "FleetFixture.h"
#include "PseudoLanguage.h"

#include "core/Workspace.h"
#include "update/Update.h"

#include <QRegularExpression>
#include <QtTest>

// Every line the commands print for people comes from the text table: in a language
// that wraps each text in markers, nothing readable is left outside them but user data.
class TestCliPseudo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyLineTranslated_data();
    void everyLineTranslated();

private:
    QString m_pseudo; // the language file, made from what `texts` prints
    QString m_peer; // a certificate to import; no PEM without the openssl command
    QRegularExpression m_commands; // the command table's names
};

namespace {

// The commands whose output is not messages: texts prints the table itself, dump the
// fields' names, help the English help.
const QStringList kUnchecked{"texts", "dump", "help"};

// Texts in markers, innermost first: a message may carry another as its argument.
QString withoutMarkedTexts(QString line)
{
    static const QRegularExpression marked(QStringLiteral("⟦[^⟦⟧]*⟧"));
    for (qsizetype before = -1; before != line.size();) {
        before = line.size();
        line.remove(marked);
    }
    return line;
}

// What a line may hold besides the table's texts: the user's data and names that are
// the same in every language.
QString withoutUserData(QString line, const QString &workspace, const QRegularExpression &commands)
{
    line.remove(workspace);
    line.remove(commands);
    static const QList<QRegularExpression> data = [] {
        QList<QRegularExpression> list;
        for (const char *pattern : {
                 R"(\b(Plant|Warn|Broken|Spelled|Nope|New|Copy|Temp|Station|Peer|t)\b)", // fixtures' names
                 R"(\b\d+(\.\d+){3}(/\d+)?\b)", // addresses
                 R"(\b[A-Z]\d{4}\b)", // finding codes
                 R"(\b0x[0-9A-Fa-f]+\b|\b[0-9a-f]{64}\b)", // hex
                 R"((?<!\w)(/[\w.~-]+)+/?)", // paths
                 R"(\b[\w.-]+\.(xml|bin|csv|pem|sim|lng)\b)", // file names
                 R"(\b\w+(_\w+)+\b)", // XML names of fields
                 R"(\b[A-Za-z]+=)", // show: a field's name
                 R"(\bconfigurator(-cli)?\b)", // the program
                 R"(\b[YN]\b)", // flags as the files hold them
                 R"(\b(RS232|RS485|NONE|ODD|EVEN|[12] Stop Bits)\b)", // the form's fixed list items
             })
            list.append(QRegularExpression(QString::fromUtf8(pattern)));
        return list;
    }();
    for (const QRegularExpression &re : data)
        line.remove(re);
    return line;
}

void selectLanguage(const TempWorkspace &tmp, const QString &file)
{
    tmp.write(QStringLiteral("LANGUAGE/Pseudo.lng"), "\xEF\xBB\xBF" + file.toUtf8());
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    ws.Settings.LanguageName = QStringLiteral("Pseudo");
    QVERIFY(Save_Setting(ws).ok);
}

// The fleet's configurations, and the inputs that make each command print its
// findings, errors and outcomes.
void prepare(const TempWorkspace &tmp, const QString &peer)
{
    writeFleetWorkspace(tmp, "exit 3");
    tmp.write("fleet.csv", "Configuration,Address\nPlant,127.0.0.1\nBroken,127.0.0.2\nNope,127.0.0.1\n");
    tmp.write("bad-fleet.csv", "Configuration,Address\nPlant,127.0.0.1,3\n");
    tmp.write("run.csv", "Configuration,Address\nPlant,127.0.0.1\n");
    tmp.write("all-ok.csv", "Address,Configuration,Option,Outcome\n127.0.0.1,Plant,0,ok\n");
    tmp.write("list.csv", "Enable,Name\nY,\n");
    tmp.write("peer.pem", peer.toUtf8());
    tmp.write("not.pem", "no certificate here\n");
}

} // namespace

void TestCliPseudo::initTestCase()
{
    TempWorkspace tmp;
    const CliResult texts = runIn(tmp, {QStringLiteral("texts")});
    QCOMPARE(texts.exitCode, 0);
    QVERIFY(texts.out.startsWith("\xEF\xBB\xBF"));
    m_pseudo = pseudoLanguageFile(QString::fromUtf8(texts.out.mid(3)));
    m_peer = peerCertificate();
    QStringList commands = tableCommands();
    // update-fleet before update: the longer name first.
    std::sort(commands.begin(), commands.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    m_commands.setPattern(QStringLiteral("\\b(%1)\\b").arg(commands.join(u'|')));
}

void TestCliPseudo::everyLineTranslated_data()
{
    QTest::addColumn<QStringList>("args"); // {ws}: the workspace folder
    QTest::addColumn<bool>("echo"); // needs the system's ICMP echo
    QTest::addColumn<bool>("older"); // a workspace whose folders all may read, as older versions left it
    // Runs that print data alone (list, a new configuration's path) have nothing to check.
    const QList<std::pair<const char *, QStringList>> runs = {
        {"list, an argument", {"list", "x"}},
        {"create, no name", {"create"}},
        {"create, taken", {"create", "Plant"}},
        {"duplicate, one name", {"duplicate", "Plant"}},
        {"check, failures", {"check", "Broken", "--all"}},
        {"check, ok", {"check", "Plant"}},
        {"check, bad format", {"check", "Plant", "--format", "xml"}},
        {"show", {"show", "Plant"}},
        {"compile", {"compile", "Plant"}},
        {"compile, unknown configuration", {"compile", "Nope"}},
        {"update, no address", {"update", "Plant"}},
        {"update, bad option", {"update", "Plant", "--address", "127.0.0.1", "--option", "3"}},
        {"update, bad address", {"update", "Plant", "--address", "256.0.0.1"}},
        {"update, dry run", {"update", "Plant", "--address", "127.0.0.1", "--dry-run"}},
        {"update-fleet, dry run", {"update-fleet", "{ws}/fleet.csv", "--dry-run"}},
        {"update-fleet, refused", {"update-fleet", "{ws}/fleet.csv"}},
        {"update-fleet, nothing to retry",
         {"update-fleet", "{ws}/run.csv", "--retry-failed", "{ws}/all-ok.csv"}},
        {"update-fleet, bad file", {"update-fleet", "{ws}/bad-fleet.csv"}},
        {"update-fleet, report over the list",
         {"update-fleet", "{ws}/fleet.csv", "--report", "{ws}/fleet.csv"}},
        {"diff", {"diff", "Plant", "Warn"}},
        {"diff, one does not compile", {"diff", "Plant", "Broken"}},
        {"diff, one name", {"diff", "Plant"}},
        {"lint", {"lint", "Warn"}},
        {"lint, bad date", {"lint", "Warn", "--at", "tomorrow"}},
        {"lint, unknown configuration", {"lint", "Nope"}},
        {"map", {"map", "Plant"}},
        {"map, no name", {"map"}},
        {"export-variables, bad delimiter", {"export-variables", "Plant", "--delimiter", "x"}},
        {"import-variables, refused", {"import-variables", "Plant", "{ws}/list.csv"}},
        {"import-variables, no such file", {"import-variables", "Plant", "{ws}/missing.csv"}},
        {"import-variables, one name", {"import-variables", "Plant"}},
        {"import-files", {"import-files", "Plant", "--pargen", "{ws}/PROJECTS/Warn/ParGen.xml"}},
        {"import-files, refused", {"import-files", "Plant", "--pargen", "{ws}/PROJECTS/Broken/ParGen.xml"}},
        {"import-files, no file", {"import-files", "Plant"}},
        {"import-cert", {"import-cert", "Plant", "{ws}/peer.pem"}},
        {"import-cert, refused", {"import-cert", "Plant", "{ws}/not.pem"}},
        {"import-cert, no file", {"import-cert", "Plant"}},
        {"export-certs, no folder", {"export-certs", "Plant"}},
        {"inventory", {"inventory", "--expiring", "30"}},
        {"inventory, bad format", {"inventory", "--format", "xml"}},
        {"csr, no key", {"csr", "Plant", "--out", "{ws}/plant.csr"}},
        {"new-key, no password", {"new-key", "Plant", "--type", "p256"}},
        {"new-key, bad type", {"new-key", "Plant", "--type", "dsa"}},
        {"set-server-cert, refused", {"set-server-cert", "Plant", "{ws}/not.pem"}},
        {"set-server-cert, one name", {"set-server-cert", "Plant"}},
        {"history", {"history", "Plant"}},
        {"history, deployments", {"history", "--deployments", "--address", "127.0.0.1"}},
        {"history, no name", {"history"}},
        {"restore, no history", {"restore", "Plant", "~1"}},
        {"restore, one name", {"restore", "Plant"}},
        {"no command", {}},
        {"unknown command", {"complie"}},
    };
    QSet<QString> covered;
    for (const auto &[name, args] : runs) {
        QTest::newRow(name) << args << false << false;
        covered.insert(args.value(0));
    }
    QTest::newRow("update-fleet, the updater fails")
        << QStringList{"update-fleet", "{ws}/run.csv", "--report", "{ws}/out.csv"} << true << false;
    QTest::newRow("update, the updater fails")
        << QStringList{"update", "Plant", "--address", "127.0.0.1", "--option", "1"} << true << false;
#ifndef Q_OS_WIN
    QTest::newRow("modes tightened") << QStringList{"check", "Plant"} << false << true;
#endif
    const QStringList commands = tableCommands();
    for (const QString &c : commands)
        if (!kUnchecked.contains(c) && !covered.contains(c))
            QFAIL(qPrintable("no run of " + c));
}

void TestCliPseudo::everyLineTranslated()
{
    QFETCH(QStringList, args);
    QFETCH(bool, echo);
    QFETCH(bool, older);
    if (echo)
        if (const Result<> available = systemEchoAvailable(); !available.ok)
            QSKIP(qPrintable("no ICMP echo on this system: " + available.error));
    if (args.contains(QStringLiteral("{ws}/peer.pem")) && !m_peer.startsWith(QLatin1String("-----BEGIN")))
        QSKIP("no openssl command to make a certificate");
    TempWorkspace tmp;
    prepare(tmp, m_peer);
    selectLanguage(tmp, m_pseudo);
    if (older)
        QVERIFY(QFile::setPermissions(tmp.filePath(QStringLiteral("PROJECTS")),
                                      QFile::permissions(tmp.filePath(QStringLiteral("PROJECTS")))
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
    args.replaceInStrings(QStringLiteral("{ws}"), tmp.path());
    qputenv("CONFIGURATOR_UPDATE_WAIT_MS", "1500");
    const CliResult r = runIn(tmp, args);
    qunsetenv("CONFIGURATOR_UPDATE_WAIT_MS");
    const QString output = QString::fromUtf8(r.out + r.err);
    QStringList untranslated;
    for (const QString &line : output.split(u'\n')) {
        const QString left = withoutUserData(withoutMarkedTexts(line), tmp.path(), m_commands);
        if (left.contains(QRegularExpression(QStringLiteral("\\p{L}"))))
            untranslated.append(line);
    }
    QVERIFY2(untranslated.isEmpty(), qPrintable(untranslated.join(u'\n')));
    QVERIFY2(output.contains(kPseudoOpen), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestCliPseudo)
#include "tst_cli_pseudo.moc"
