/*
 * Starts both executables as separate processes and compares exit code, standard output and
 * standard error with tables of expected text. Most rows of the main table are repeated for each
 * executable, since both are expected to answer alike apart from their name. Further cases use the
 * command tool alone, to look for entries and line lengths in its help and to check that a refused
 * command line creates no workspace folder. All of them go through runExe(), which hides the
 * choice of executable.
 */
#include "TestSupport.h"

#include "base/BuildConstants.h"

#include <QFileInfo>
#include <QProcess>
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
};

namespace {

// The windowed program goes through the shared helper, any other name starts the command tool
// here. Without DISPLAY and QT_QPA_PLATFORM in its environment, the child cannot pick up the
// display of the session that runs the tests.
CliResult runExe(const QString &exe, const QStringList &args)
{
    if (exe == QLatin1String("configurator"))
        return runConfigurator(args);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(CONFIGURATOR_CLI_EXE), args);
    CliResult r;
    // After a crash or a timeout of 60 s the exit code is not set and keeps the initial value from
    // CliResult; output read so far is still returned for the failure message.
    if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

void TestCliUsage::commandLine_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("outStart"); // empty: nothing on standard output
    QTest::addColumn<QByteArray>("errPart"); // empty: nothing on standard error
    const QByteArray version = " (Configurator CX40918) " + Build::SoftwareVersion.toLatin1() + "\n";
    // Each row name carries the executable, as the same arguments appear once for each of them.
    for (const char *exe : {"configurator", "configurator-cli"}) {
        const QString e = QString::fromLatin1(exe);
        const QByteArray usage = QByteArray("Usage: ") + exe;
        QTest::addRow("%s --help", exe) << e << QStringList{"--help"} << 0 << usage << QByteArray();
        QTest::addRow("%s -h", exe) << e << QStringList{"-h"} << 0 << usage << QByteArray();
        QTest::addRow("%s help", exe) << e << QStringList{"help"} << 0 << usage << QByteArray();
        QTest::addRow("%s --version", exe)
            << e << QStringList{"--version"} << 0 << exe + version << QByteArray();
        QTest::addRow("%s -v", exe) << e << QStringList{"-v"} << 0 << exe + version << QByteArray();
        // Help for one command begins with the usage of that command, whether asked for by option
        // or, as in the next row, through help.
        QTest::addRow("%s compile --help", exe)
            << e << QStringList{"compile", "--help"} << 0 << usage + " [--workspace DIR] compile NAME\n"
            << QByteArray();
        QTest::addRow("%s help update", exe)
            << e << QStringList{"help", "update"} << 0
            << usage + " [--workspace DIR] update NAME --address ADDR" << QByteArray();
        // The misspelling is intended. The error starts with the program name and is followed by
        // the general usage, as no command was recognised.
        QTest::addRow("%s mistyped command", exe)
            << e << QStringList{"complie", "X"} << 2 << QByteArray()
            << QByteArray(exe) + ": unknown command \"complie\"\nusage: " + exe + " [-h]";
        QTest::addRow("%s unknown option", exe) << e << QStringList{"--bogus"} << 2 << QByteArray()
                                                << QByteArray(exe) + ": Unknown option 'bogus'.\n";
        // An unknown option is refused before a missing name is noticed, as the first case shows.
        // In the last one a single dash must still give the whole word 'bogus', not a complaint
        // about the letter b.
        for (const QStringList &args :
             {QStringList{"compile", "--bogus"}, QStringList{"compile", "X", "--bogus"},
              QStringList{"lint", "X", "-bogus"}})
            QTest::addRow("%s %s", exe, qPrintable(args.join(u' ')))
                << e << args << 2 << QByteArray()
                << QByteArray(exe) + " " + args.first().toLatin1() + ": Unknown option 'bogus'.\nusage: ";
        // commandLine() already puts a valid --workspace in front, so this row ends in a second
        // one that lacks its value.
        QTest::addRow("%s workspace without folder", exe)
            << e << QStringList{"--workspace"} << 2 << QByteArray() << QByteArray("Missing value after");
        QTest::addRow("%s help of no command", exe)
            << e << QStringList{"help", "nothing"} << 2 << QByteArray() << QByteArray("unknown command");
        QTest::addRow("%s command usage error", exe)
            << e << QStringList{"compile"} << 2 << QByteArray()
            << QByteArray(exe) + " compile: one configuration name expected\nusage: " + exe
                   + " [--workspace DIR] compile NAME\n";
    }
#ifndef Q_OS_WIN // Windows always has a display.
    // With no arguments beyond the workspace the program tries to open its windows, and has to
    // report the failure itself and exit with 2 instead of aborting.
    QTest::addRow("windows without a display")
        << QStringLiteral("configurator") << QStringList{} << 2 << QByteArray()
        << QByteArray("configurator: cannot start the windows: could not connect to display");
#endif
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
    // The temporary workspace comes before the row's arguments, so no row works on the user's own
    // folder.
    const CliResult r = runExe(exe, QStringList{"--workspace", tmp.path()} + args);
    QCOMPARE(r.exitCode, exitCode);
    // An empty expectation has to be handled apart: startsWith() and contains() accept an empty
    // argument for whatever text they search, so unexpected output would pass unnoticed.
    QVERIFY2(outStart.isEmpty() ? r.out.isEmpty() : r.out.startsWith(outStart), r.out.constData());
    QVERIFY2(errPart.isEmpty() ? r.err.isEmpty() : r.err.contains(errPart), r.err.constData());
    // One line of error, then the usage: never a page of Qt's messages.
    QVERIFY2(r.err.count('\n') <= 3, r.err.constData());
}

void TestCliUsage::helpListsEveryCommand_data()
{
    QTest::addColumn<QByteArray>("part");
    // Where a part has a newline at both ends it must fill a whole help line, so an option added
    // to that command fails the row until the text here is updated. The parts without newlines may
    // stand anywhere in the help.
    for (const char *part :
         {"\n  texts [--language NAME]\n", "\n  list\n", "\n  check NAME [--all] [--format text|json]\n",
          "\n  show NAME\n", "\n  create NAME\n", "\n  duplicate SOURCE NEW\n",
          "\n  diff A B [--images] [--format text|json]\n", "\n  compile NAME\n", "\n  dump FILE\n",
          "\n  help [COMMAND]\n", "--address ADDR", "--option 0|1|2", "--no-read-back", "--workspace DIR",
          "\nExit codes:\n", "\n  5   update:"})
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
    // The rows mix a command that needs no configuration with ones that do; in each of them the
    // fault lies in the arguments alone.
    QTest::addColumn<QStringList>("args");
    QTest::newRow("texts unknown option") << QStringList{"texts", "--bogus"};
    QTest::newRow("texts language without name") << QStringList{"texts", "--language"};
    QTest::newRow("texts extra argument") << QStringList{"texts", "English"};
    QTest::newRow("compile unknown option") << QStringList{"compile", "X", "--bogus"};
    QTest::newRow("update without address") << QStringList{"update", "X"};
}

void TestCliUsage::usageErrorCreatesNothing()
{
    QFETCH(QStringList, args);
    TempWorkspace tmp;
    // A path inside the temporary folder that does not exist yet. Passing tmp.path() itself would
    // hide the creation, as that folder is already there.
    const QString folder = tmp.filePath(QStringLiteral("new"));
    const CliResult r = runExe(QStringLiteral("configurator-cli"), QStringList{"--workspace", folder} + args);
    // The first argument is the command, so the expected usage line is the one for that command
    // and not the general one.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("usage: configurator-cli [--workspace DIR] " + args.first().toLatin1()),
             r.err.constData());
    QVERIFY(!QFileInfo::exists(folder));
}

// The man pages are made from --help: no line may run past 80 columns there.
void TestCliUsage::helpLinesFitTheTerminal()
{
    const CliResult r = runExe(QStringLiteral("configurator-cli"), {QStringLiteral("--help")});
    // The size counts bytes, so a non-ASCII character would use up more than one of the 80.
    for (const QByteArray &line : r.out.split('\n'))
        QVERIFY2(line.size() <= 80, line.constData());
}

// The guiless main creates no GUI application, so the test program itself needs no display either.
QTEST_GUILESS_MAIN(TestCliUsage)
#include "tst_cli_usage.moc"
