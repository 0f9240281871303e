/*
 * Runs the configurator's commands on throwaway workspaces and checks the exit code, both output
 * streams and the tree left under PROJECTS. The create and duplicate tests take their cases from
 * tables, where a row holds the arguments and the complete expected listing, so a refused command
 * has to leave the tree as it was. Both also compare Kestron.xml from before and after the
 * command. The remaining tests cover a copy that fails midway, folder modes that are too open, and
 * very long paths. No test relies on another, since they all set up a workspace of their own.
 */
#include "CliFixture.h"
#include "PlatformFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

#include <optional>

// Making configurations from the command line, new or as copies: the New dialog's rules and messages.
class TestCliConfigurations : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data: that one fills the table, and
    // the test then runs once per row.
    void create_data();
    void create();
    void duplicate_data();
    void duplicate();
    void duplicateLeavesNothingOnFailure();
    void olderModesTightenedOnce();
    void pathsBeyond260Characters();
};

namespace {

// The folders under PROJECTS, and every file below them.
QStringList projectEntries(const TempWorkspace &tmp)
{
    QStringList entries;
    const QDir projects(tmp.filePath(QStringLiteral("PROJECTS")));
    // Hidden entries are listed too, so a temporary file left behind under a dotted name would
    // show up in the comparison.
    QDirIterator it(projects.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << projects.relativeFilePath(it.next());
    // The iterator promises no order. Expected lists must therefore be written in this sort's
    // order, by character code: "Plant/ParGen.xml" comes before "Plant/bin", since capitals sort
    // before small letters.
    entries.sort();
    return entries;
}

} // namespace

void TestCliConfigurations::create_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QStringList>("entries"); // under PROJECTS afterwards
    // What makeConfiguration("Plant") leaves, and so the listing for a refused name.
    const QStringList existing{"Plant", "Plant/bin"};
    QTest::newRow("created") << "Line 7" << 0 << QByteArray()
                             << QStringList{"Line 7", "Line 7/bin", "Plant", "Plant/bin"};
    QTest::newRow("non-ASCII") << "Grüße" << 0 << QByteArray()
                               << QStringList{"Grüße", "Grüße/bin", "Plant", "Plant/bin"};
    QTest::newRow("exists") << "Plant" << 1
                            << QByteArray(
                                   "Error! Name project is not valid because directory already exists\n")
                            << existing;
    // Expected on every platform, so the clash has to be found even where the file system tells
    // Plant from PLANT.
    QTest::newRow("exists in another case")
        << "PLANT" << 1 << QByteArray("Error! Name project is not valid because directory already exists\n")
        << existing;
    // Below PROJECTS, "." is the folder itself, which exists; hence this message and not the one
    // for a path.
    QTest::newRow("dot") << "." << 1
                         << QByteArray("Error! Name project is not valid because directory already exists\n")
                         << existing;
    QTest::newRow("path") << "a/b" << 1 << QByteArray("Error! Name project is not valid\n") << existing;
    // The capital P in "Project" belongs to the message for an empty name. create() compares the
    // error text exactly, so the two spellings must stay apart.
    QTest::newRow("empty") << "" << 1 << QByteArray("Error! Name Project is not valid\n") << existing;
}

void TestCliConfigurations::create()
{
    QFETCH(QString, name);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    QFETCH(QStringList, entries);
    TempWorkspace tmp;
    tmp.makeConfiguration(QStringLiteral("Plant"));
    // Read before the command runs, so that the last check shows create leaves the settings file
    // alone.
    const QByteArray settings = tmp.read(QStringLiteral("Kestron.xml"));
    const CliResult r = runIn(tmp, {QStringLiteral("create"), name});
    QCOMPARE(r.exitCode, exitCode);
    QCOMPARE(r.err, err);
    // On success the output is just the new folder's path with native separators, in UTF-8, and
    // one line end.
    if (exitCode == 0)
        QCOMPARE(r.out, QDir::toNativeSeparators(tmp.filePath("PROJECTS/" + name)).toUtf8() + "\n");
    QCOMPARE(projectEntries(tmp), entries);
    QCOMPARE(tmp.read(QStringLiteral("Kestron.xml")), settings);
}

void TestCliConfigurations::duplicate_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QStringList>("entries"); // under PROJECTS afterwards
    const QStringList source{"Plant",     "Plant/IEC61850_Variables.xml", "Plant/ParGen.xml",
                             "Plant/bin", "Plant/bin/bank1.bin",          "Plant/bin/bank2.bin"};
    QTest::newRow("copied") << QStringList{"Plant", "Line 8"} << 0 << QByteArray()
                            << QStringList{"Line 8", "Line 8/IEC61850_Variables.xml", "Line 8/ParGen.xml",
                                           "Line 8/bin"}
                                   + source;
    QTest::newRow("new exists in another case")
        << QStringList{"Plant", "plant"} << 1
        << QByteArray("Error! Name project is not valid because directory already exists\n") << source;
    QTest::newRow("new is a path") << QStringList{"Plant", "../x"} << 1
                                   << QByteArray("Error! Name project is not valid\n") << source;
    QTest::newRow("new is empty") << QStringList{"Plant", ""} << 1
                                  << QByteArray("Error! Name Project is not valid\n") << source;
    // A source that does not exist and a wrong number of names end with 2; a new name that is
    // refused ends with 1.
    QTest::newRow("no source") << QStringList{"Nowhere", "Line 8"} << 2
                               << QByteArray("configuration not found: Nowhere") << source;
    QTest::newRow("one name") << QStringList{"Plant"} << 2 << QByteArray("expected SOURCE and NEW") << source;
}

void TestCliConfigurations::duplicate()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    QFETCH(QStringList, entries);
    TempWorkspace tmp;
    tmp.makeConfiguration(QStringLiteral("Plant"));
    // Bytes no editor would write: the copy is exact, not a re-save.
    const QByteArray parGen =
        "<?xml version=\"1.0\"?>\r\n<!-- kept -->\r\n<Par_Gen><NTP_Poll_Time>60</NTP_Poll_Time></Par_Gen>";
    // An XML reader turns a raw tab in an attribute into a space, and CR LF into LF, so a copy
    // that went through a parser would fail the comparisons below.
    const QByteArray variables =
        "<IEC61850_Variables><row Name=\" a\tb \" Enable=\"Y\"/></IEC61850_Variables>";
    tmp.write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), parGen);
    tmp.write(QStringLiteral("PROJECTS/Plant/IEC61850_Variables.xml"), variables);
    // These give the "copied" row something to leave out.
    tmp.write(QStringLiteral("PROJECTS/Plant/bin/bank1.bin"), "image 1");
    tmp.write(QStringLiteral("PROJECTS/Plant/bin/bank2.bin"), "image 2");
    const QByteArray settings = tmp.read(QStringLiteral("Kestron.xml"));
    const CliResult r = runIn(tmp, QStringList{QStringLiteral("duplicate")} + args);
    QCOMPARE(r.exitCode, exitCode);
    // The rows for wrong usage hold only part of the message, so the text is searched for and not
    // compared whole.
    QVERIFY2(exitCode == 0 ? r.err.isEmpty() : r.err.contains(err), r.err.constData());
    QCOMPARE(projectEntries(tmp), entries);
    QCOMPARE(tmp.read(QStringLiteral("Kestron.xml")), settings);
    // Needed before args.at(1) is used below: the "one name" row has no second argument.
    if (exitCode != 0)
        return;
    QCOMPARE(r.out, QDir::toNativeSeparators(tmp.filePath("PROJECTS/" + args.at(1))).toUtf8() + "\n");
    QCOMPARE(tmp.read("PROJECTS/" + args.at(1) + "/ParGen.xml"), parGen);
    QCOMPARE(tmp.read("PROJECTS/" + args.at(1) + "/IEC61850_Variables.xml"), variables);
    // The secrets stay the owner's.
    QString why;
    // Asked last, so a place that cannot keep owner-only modes skips just the check of the modes,
    // after the contents have been compared.
    if (!ownerOnlyKept(tmp.path(), &why))
        QSKIP(qPrintable(why));
    QVERIFY2(isOwnerOnlyFile(tmp.filePath("PROJECTS/" + args.at(1) + "/ParGen.xml"), &why), qPrintable(why));
}

// A source file that cannot be read ends the copy with its reason and takes back what it made.
void TestCliConfigurations::duplicateLeavesNothingOnFailure()
{
    TempWorkspace tmp;
    tmp.makeConfiguration(QStringLiteral("Plant"));
    tmp.write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), "<Par_Gen/>");
    tmp.write(QStringLiteral("elsewhere.xml"), "<IEC61850_Variables/>");
    const QString variables = tmp.filePath(QStringLiteral("PROJECTS/Plant/IEC61850_Variables.xml"));
    QString why;
    // Declared outside the block so that the file stays held until the test ends, which covers the
    // run of duplicate.
    std::optional<ExclusiveHold> hold;
    // A link in the source file's place must stop the copy, although the file it points to can be
    // read.
    if (!makeSymbolicLink(tmp.filePath(QStringLiteral("elsewhere.xml")), variables, &why)) {
        // No link here: a file another program holds open cannot be read either.
        tmp.write(QStringLiteral("PROJECTS/Plant/IEC61850_Variables.xml"), "<IEC61850_Variables/>");
        hold.emplace(variables);
        if (!hold->held(&why))
            QSKIP(qPrintable(why));
    }
    const CliResult r =
        runIn(tmp, {QStringLiteral("duplicate"), QStringLiteral("Plant"), QStringLiteral("Copy")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("IEC61850_Variables.xml"), r.err.constData());
    // ParGen.xml is an ordinary file and may have been copied before the failure, so the whole new
    // folder has to be gone, not just the file that failed.
    QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("PROJECTS/Copy"))));
}

// A workspace of an older version, readable by all: the first command closes it and says so.
void TestCliConfigurations::olderModesTightenedOnce()
{
#ifdef Q_OS_WIN
    QSKIP("Windows folders inherit the user's access list");
#else
    TempWorkspace tmp;
    tmp.makeConfiguration(QStringLiteral("Plant"));
    tmp.write(QStringLiteral("PROJECTS/Plant/ParGen.xml"), "<ParGen/>");
    // Mode 0755: all rights for the owner, reading and entering for everybody else.
    const QFileDevice::Permissions open =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    for (const char *folder : {"PROJECTS", "PROJECTS/Plant", "PROJECTS/Plant/bin"})
        QVERIFY(QFile::setPermissions(tmp.filePath(QLatin1String(folder)), open));
    // Without the execute bits this is 0644. Together with the three folders above it gives the "3
    // folders and 1 file" of the message.
    QVERIFY(QFile::setPermissions(
        tmp.filePath(QStringLiteral("PROJECTS/Plant/ParGen.xml")),
        open & ~(QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther)));
    const CliResult first = runIn(tmp, {QStringLiteral("list")});
    QCOMPARE(first.exitCode, 0);
    // The notice goes to the error stream, so the output of list stays clean for a caller that
    // reads it.
    QCOMPARE(first.err, "tightened the modes of 3 folders and 1 file in "
                            + QFileInfo(tmp.path()).absoluteFilePath().toUtf8()
                            + ": they hold keys and passwords\n");
    QCOMPARE(first.out, QByteArray("Plant\n"));
    // Silence the second time shows that the modes were really changed and not merely reported.
    const CliResult second = runIn(tmp, {QStringLiteral("list")});
    QCOMPARE(second.err, QByteArray());
#endif
}

// Windows' plain paths end at 260 characters; a long name in a deep workspace goes past them.
void TestCliConfigurations::pathsBeyond260Characters()
{
    TempWorkspace tmp;
    // The parts after the temporary folder add up to 300 characters: 90 for this folder, 10 for
    // "/PROJECTS/", 186 for the name and 14 for "/bin/bank1.bin". No single folder name passes the
    // usual limit of 255.
    const QString ws = tmp.filePath(QStringLiteral("workspace ") + QString(80, u'w'));
    QVERIFY(QDir().mkpath(ws));
    const QString name = QStringLiteral("Plant ") + QString(180, u'n');
    const QString image = ws + QStringLiteral("/PROJECTS/") + name + QStringLiteral("/bin/bank1.bin");
    QVERIFY2(QDir::toNativeSeparators(image).size() > 300, qPrintable(image));
    // The order matters: create makes the folder, compile writes the image into it, and dump reads
    // that image.
    for (const QStringList &args : {QStringList{"create", name}, QStringList{"compile", name},
                                    QStringList{"dump", image}, QStringList{"list"}}) {
        // Called directly and not through runIn, because the workspace is a folder inside tmp and
        // not tmp itself.
        const CliResult r = runConfigurator(QStringList{"--workspace", ws} + args);
        QVERIFY2(r.exitCode == 0, qPrintable(args.first() + u' ' + QString::fromUtf8(r.err)));
        if (args.first() == u"list")
            QCOMPARE(r.out, name.toUtf8() + "\n");
    }
}

QTEST_GUILESS_MAIN(TestCliConfigurations)
#include "tst_cli_configurations.moc"
