/*
 * Starts both executables as child processes and checks what they print and return. commandLine
 * compares each with fixed texts, the tests of the help's content and of refused command lines use
 * the command tool alone, and bothExecutablesAnswerAlike compares the results of the two programs
 * with each other. For that comparison the workspace is rebuilt before each run and the program
 * names are replaced by one word, so that neither can cause a difference. tableCommands() supplies
 * the command names, so a command without a test row is noticed.
 */
#include "CertificateFixture.h"
#include "CliFixture.h"

#include "base/BuildConstants.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The command line of both executables: help, version and usage errors. The
// process has no display, so any start of the windows would show in the result.
class TestCliUsage : public QObject
{
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void helpListsEveryCommand_data();
    void helpListsEveryCommand();
    void usageErrorCreatesNothing_data();
    void usageErrorCreatesNothing();
    void helpLinesFitTheTerminal();
    void bothExecutablesAnswerAlike_data();
    void bothExecutablesAnswerAlike();
};

namespace {

// Any name but "configurator" runs the command tool. The paths are macros that have to be string
// literals.
CliResult runExe(const QString &exe, const QStringList &args)
{
    return runExecutable(exe == QLatin1String("configurator") ? QStringLiteral(CONFIGURATOR_EXE)
                                                              : QStringLiteral(CONFIGURATOR_CLI_EXE),
                         args);
}

// The same files for each executable's run: a valid configuration with a variable and a
// known certificate, one that fails validation, and the inputs of the commands that read files.
void prepareWorkspace(const TempWorkspace &tmp)
{
    // Made once: both executables must see the same one.
    static const QString peer = peerCertificate();
    // Starts from nothing, so what an earlier run created or changed cannot show in the next one.
    // The path stays the same, so output that contains it still compares equal.
    QDir(tmp.path()).removeRecursively();
    // A failed QVERIFY leaves only this helper; the test is marked as failed but goes on.
    QVERIFY(QDir().mkpath(tmp.path()));
    const QByteArray variables = listXml("IEC61850_Variables", {{{"Enable", "Y"},
                                                                 {"Name", "Temp"},
                                                                 {"Type", "Int"},
                                                                 {"Length", "2"},
                                                                 {"Conversion", "None"},
                                                                 {"MultiplicationFactor", "None"}}});
    writeConfiguration(tmp, "Plant",
                       {parGenXml({{"NTP_Poll_Time", "64"}}), variables,
                        listXml("TLS_Server_Known_Cert", {{{"Enable", "Y"}, {"Certificate", peer}}})});
    // The negative poll time is what fails validation, so that the check command has something to
    // report.
    writeConfiguration(tmp, "Broken", {parGenXml({{"NTP_Poll_Time", "-1"}}), {}, {}});
    tmp.write("peer.pem", peer.toUtf8());
    tmp.write("fleet.csv", "Configuration,Address\nPlant,127.0.0.1\nBroken,127.0.0.2\n");
    tmp.write("list.csv", "Enable,Name,Type,Length,Read Only,Position,Start Bit,Conversion,Molt. Factor,Swap,"
                          "Swap Word,Mnemonic\nY,a,Int,2,N,0,,None,None,N,N,\n");
    // Compiled in the test process, so dump gets an image that neither executable had a hand in.
    tmp.write("bank2.bin", compileSources({{}, variables, {}}).bank2);
}

// Each executable names itself and, in --help, the other.
QByteArray withoutProgramNames(const QByteArray &text)
{
    // The optional suffix is matched together with the name; otherwise configurator-cli would
    // become PROGRAM-cli and never equal PROGRAM. Case counts, so the capitalised word in the
    // version line stays.
    static const QRegularExpression names(QStringLiteral("\\bconfigurator(-cli)?\\b"));
    return QString::fromUtf8(text).replace(names, QStringLiteral("PROGRAM")).toUtf8();
}

} // namespace

// One loop makes the rows of both programs, so their expected texts differ only in the program
// name. The rows after it cover the empty command line, where the two programs behave differently.
void TestCliUsage::commandLine_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("outStart"); // empty: nothing on standard output
    QTest::addColumn<QByteArray>("errPart"); // empty: nothing on standard error
    const QByteArray version = " (Configurator CX40918) " + Build::SoftwareVersion.toLatin1() + "\n";
    for (const char *exe : {"configurator", "configurator-cli"}) {
        const QString e = QString::fromLatin1(exe);
        const QByteArray usage = QByteArray("Usage: ") + exe;
        QTest::addRow("%s --help", exe) << e << QStringList{"--help"} << 0 << usage << QByteArray();
        QTest::addRow("%s -h", exe) << e << QStringList{"-h"} << 0 << usage << QByteArray();
        QTest::addRow("%s help", exe) << e << QStringList{"help"} << 0 << usage << QByteArray();
        QTest::addRow("%s --version", exe)
            << e << QStringList{"--version"} << 0 << exe + version << QByteArray();
        QTest::addRow("%s -v", exe) << e << QStringList{"-v"} << 0 << exe + version << QByteArray();
        QTest::addRow("%s compile --help", exe)
            << e << QStringList{"compile", "--help"} << 0
            << usage + " [--workspace DIR] compile NAME [--format text|json]\n"
            << QByteArray();
        QTest::addRow("%s help update", exe)
            << e << QStringList{"help", "update"} << 0
            << usage + " [--workspace DIR] update NAME --address ADDR" << QByteArray();
        QTest::addRow("%s mistyped command", exe)
            << e << QStringList{"complie", "X"} << 2 << QByteArray()
            << QByteArray(exe) + ": unknown command \"complie\"\nusage: " + exe + " [-h]";
        // Without a command the message begins with the program name alone; the rows below expect
        // the command's name after it.
        QTest::addRow("%s unknown option", exe) << e << QStringList{"--bogus"} << 2 << QByteArray()
                                                << QByteArray(exe) + ": Unknown option 'bogus'.\n";
        // The single dash in "-bogus" must be read as one long option: the message names 'bogus',
        // not a group of one-letter options that starts with b.
        for (const QStringList &args :
             {QStringList{"compile", "--bogus"}, QStringList{"compile", "X", "--bogus"},
              QStringList{"lint", "X", "-bogus"}})
            QTest::addRow("%s %s", exe, qPrintable(args.join(u' ')))
                << e << args << 2 << QByteArray()
                << QByteArray(exe) + " " + args.first().toLatin1() + ": Unknown option 'bogus'.\nusage: ";
        // commandLine() has already put --workspace and a folder in front, so this second one
        // stands last and lacks its value.
        QTest::addRow("%s workspace without folder", exe)
            << e << QStringList{"--workspace"} << 2 << QByteArray() << QByteArray("Missing value after");
        QTest::addRow("%s help of no command", exe)
            << e << QStringList{"help", "nothing"} << 2 << QByteArray() << QByteArray("unknown command");
        QTest::addRow("%s command usage error", exe)
            << e << QStringList{"compile"} << 2 << QByteArray()
            << QByteArray(exe) + " compile: one configuration name expected\nusage: " + exe
                   + " [--workspace DIR] compile NAME [--format text|json]\n";
    }
#ifndef Q_OS_WIN // Windows always has a display.
    // With no command the window program tries to open its windows, which fails for want of a
    // display. The exit code is 2, the same as for a usage error.
    QTest::addRow("windows without a display")
        << QStringLiteral("configurator") << QStringList{} << 2 << QByteArray()
        << QByteArray("configurator: cannot start the windows: could not connect to display");
#endif
    // The command tool has no windows to open, so the same empty command line is reported together
    // with the usage.
    QTest::addRow("command tool without a command")
        << QStringLiteral("configurator-cli") << QStringList{} << 2 << QByteArray()
        << QByteArray("configurator-cli: no command given\nusage:");
}

void TestCliUsage::commandLine()
{
    QFETCH(QString, exe);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, outStart);
    QFETCH(QByteArray, errPart);
    TempWorkspace tmp;
    // The folder goes before the row's arguments, so each run is pointed at the temporary
    // workspace.
    const CliResult r = runExe(exe, QStringList{"--workspace", tmp.path()} + args);
    QCOMPARE(r.exitCode, exitCode);
    // An empty expectation demands an empty stream. Otherwise standard output must begin with the
    // text, while an error may contain it at any place.
    QVERIFY2(outStart.isEmpty() ? r.out.isEmpty() : r.out.startsWith(outStart), r.out.constData());
    QVERIFY2(errPart.isEmpty() ? r.err.isEmpty() : r.err.contains(errPart), r.err.constData());
    // One line of error, then the usage: never a page of Qt's messages.
    QVERIFY2(r.err.count('\n') <= 3, r.err.constData());
}

void TestCliUsage::helpListsEveryCommand_data()
{
    QTest::addColumn<QByteArray>("part");
    // Parts with a line break at both ends pin a whole line of the help, its indent of two spaces
    // included; the others fix only the words given.
    for (const char *part :
         {"\n  texts [--language NAME]\n", "\n  list\n", "\n  check NAME [--all] [--format text|json]\n",
          "\n  show NAME\n", "\n  create NAME [--reason TEXT]\n",
          "\n  duplicate SOURCE NEW [--reason TEXT]\n", "\n  diff A B [--images] [--format text|json]\n",
          "\n  compile NAME [--format text|json]\n", "\n  dump FILE\n", "\n  help [COMMAND]\n", "--address ADDR", "--option 0|1|2",
          "--no-read-back", "--workspace DIR", "\nExit codes:\n", "\n  5   update:"})
        QTest::newRow(part) << QByteArray(part);
}

void TestCliUsage::helpListsEveryCommand()
{
    QFETCH(QByteArray, part);
    const CliResult r = runExe(QStringLiteral("configurator-cli"), {QStringLiteral("--help")});
    QVERIFY2(r.out.contains(part), r.out.constData());
}

// A command line that is refused leaves the workspace folder as it was: not even made.
void TestCliUsage::usageErrorCreatesNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("texts unknown option") << QStringList{"texts", "--bogus"};
    QTest::newRow("texts language without name") << QStringList{"texts", "--language"};
    QTest::newRow("texts extra argument") << QStringList{"texts", "English"};
    QTest::newRow("compile unknown option") << QStringList{"compile", "X", "--bogus"};
    // The configuration X does not exist either, but the command line is judged first, so the
    // error carries the command's usage.
    QTest::newRow("update without address") << QStringList{"update", "X"};
}

void TestCliUsage::usageErrorCreatesNothing()
{
    QFETCH(QStringList, args);
    TempWorkspace tmp;
    // A folder not yet made, below the temporary one, so that its creation could be seen.
    const QString folder = tmp.filePath(QStringLiteral("new"));
    const CliResult r = runExe(QStringLiteral("configurator-cli"), QStringList{"--workspace", folder} + args);
    QCOMPARE(r.exitCode, 2);
    // The usage must be that of the command in args.first(), not the general one.
    QVERIFY2(r.err.contains("usage: configurator-cli [--workspace DIR] " + args.first().toLatin1()),
             r.err.constData());
    QVERIFY(!QFileInfo::exists(folder));
}

// The man pages are made from --help: no line may run past 80 columns there.
void TestCliUsage::helpLinesFitTheTerminal()
{
    const CliResult r = runExe(QStringLiteral("configurator-cli"), {QStringLiteral("--help")});
    // Counts bytes, so a character beyond ASCII weighs more than the column it takes.
    for (const QByteArray &line : r.out.split('\n'))
        QVERIFY2(line.size() <= 80, line.constData());
}

// The windows executable takes the commands too: every command of the table answers there
// exactly as in the command tool, but for the program's name.
void TestCliUsage::bothExecutablesAnswerAlike_data()
{
    QTest::addColumn<QStringList>("args"); // {ws}: the workspace folder
    // Arguments for each command, without its name. The inventory gets a fixed date, so the time
    // of the run cannot make its outputs differ. The folder needs a placeholder because each row's
    // test makes its own temporary workspace later.
    const QHash<QString, QStringList> runs = {
        {"texts", {}},
        {"list", {}},
        {"create", {"New"}},
        {"duplicate", {"Plant", "Copy"}},
        {"check", {"Broken", "--all"}},
        {"show", {"Plant"}},
        {"compile", {"Plant"}},
        {"update", {"Plant", "--address", "256.0.0.1"}}, // no echo can be sent
        {"update-fleet", {"{ws}/fleet.csv", "--dry-run"}},
        {"diff", {"Plant", "Broken"}},
        {"dump", {"{ws}/bank2.bin"}},
        {"lint", {"Plant"}},
        {"map", {"Plant"}},
        {"export-variables", {"Plant"}},
        {"import-variables", {"Plant", "{ws}/list.csv"}},
        {"import-files", {"Plant", "--variables", "{ws}/list.csv", "--dry-run", "--format", "json"}},
        {"import-cert", {"Broken", "{ws}/peer.pem"}},
        {"export-certs", {"Plant", "{ws}/out"}},
        {"inventory", {"--format", "json", "--at", "2030-01-01"}},
        {"csr", {"Plant"}},
        {"new-key", {"Plant", "--type", "rsa1024"}}, // refused before it would read a password
        {"set-server-cert", {"Plant", "{ws}/peer.pem"}},
        {"history", {"Plant", "--format", "json"}},
        {"restore", {"Plant", "~1"}},
        {"help", {"compile"}},
    };
    const QStringList commands = tableCommands();
    // Compared as sets, since a hash has no fixed order. A command added to the table without an
    // entry here, or an entry whose command is gone, fails at this point, before a row is made.
    QCOMPARE(QSet<QString>(commands.begin(), commands.end()), QSet<QString>(runs.keyBegin(), runs.keyEnd()));
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("no command known") << QStringList{"complie"};
    for (const QString &c : commands) {
        QTest::addRow("%s --help", qPrintable(c)) << QStringList{c, "--help"};
        // A const hash gives an empty list for an unknown key without complaint; the comparison
        // above rules that case out.
        QTest::addRow("%s", qPrintable(c)) << QStringList{c} + runs[c];
    }
}

void TestCliUsage::bothExecutablesAnswerAlike()
{
    QFETCH(QStringList, args);
    TempWorkspace tmp;
    args.replaceInStrings(QStringLiteral("{ws}"), tmp.path());
    CliResult r[2];
    const QString exes[2] = {QStringLiteral("configurator"), QStringLiteral("configurator-cli")};
    for (int i = 0; i < 2; ++i) {
        // Has to be inside the loop: after "create New" in the first run, for example, the second
        // would find New already there.
        prepareWorkspace(tmp);
        r[i] = runExe(exes[i], QStringList{"--workspace", tmp.path()} + args);
#ifdef Q_OS_WIN
        // Only the window program's help says to run commands with the other in a console.
        if (i == 0 && args == QStringList{"--help"}) {
            static const QRegularExpression note(
                QStringLiteral("In a console, run the commands with "
                               "configurator-cli\\.exe:[^.]*\\.[^.]*\\.\\n"));
            QVERIFY2(r[i].out.contains("%ERRORLEVEL%"), r[i].out.constData());
            // Cut before the program names are replaced, because the pattern contains
            // configurator-cli. If the note no longer matches it, nothing is cut and the
            // comparison of the outputs fails.
            r[i].out = QString::fromUtf8(r[i].out).remove(note).toUtf8();
        }
#endif
        r[i].out = withoutProgramNames(r[i].out);
        r[i].err = withoutProgramNames(r[i].err);
    }
    // Errors come first, so that a run that went wrong shows its message rather than just a
    // different exit code.
    QCOMPARE(r[0].err, r[1].err);
    QCOMPARE(r[0].out, r[1].out);
    QCOMPARE(r[0].exitCode, r[1].exitCode);
    // Two runs with the same negative code would pass the comparisons above, so that case is ruled
    // out here.
    QVERIFY(r[0].exitCode >= 0);
}

QTEST_GUILESS_MAIN(TestCliUsage)
#include "tst_cli_usage.moc"
