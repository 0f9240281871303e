/*
 * Exercises the life of a workspace on disk: first start, saving and loading of settings,
 * creating, listing, opening and closing configurations, the search for shared data files, and the
 * tightening of file modes. Most tests build a TempWorkspace, put files or a configuration in it,
 * run the workspace functions on its path and compare both the Workspace fields and what lies on
 * disk. Some go through the complete start-up, others call Init_Workspace and Load_Setting alone
 * to see the settings as they were read. No test relies on what another one left behind.
 */
#include "TestSupport.h"
#include "core/Workspace.h"
#include "core/WorkspaceModes.h"
#include "text/TextTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

class TestWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void firstRun();
    void settingsRoundTrip();
    void settingsFallbacks_data();
    void settingsFallbacks();
    void windowPlacesRoundTrip();
    void unchangedSettingsLeaveTheFile();
    void resumeMissingFolderKeepsName();
    void createConfiguration_data();
    void createConfiguration();
    void listAndSearch();
    void activateEmptyClosesConfiguration();
    void systemDataFolder_data();
    void systemDataFolder();
    void userFolderBeforeSystemFolder_data();
    void userFolderBeforeSystemFolder();
    void olderModesTightenedOnce();
};

// Runs the complete start-up on the folder and hands back the workspace. The text table is
// dropped, as the callers look at the workspace alone. The caller's TempWorkspace must outlive the
// result, whose paths lead into it.
static Workspace started(const TempWorkspace &dir)
{
    Workspace ws;
    TextTable texts;
    startUp(ws, texts, dir.path());
    return ws;
}

void TestWorkspace::firstRun()
{
    TempWorkspace dir;
    Workspace ws = started(dir);
    for (const char *sub : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY(QFileInfo(dir.filePath(sub)).isDir());
    // There is no settings file yet, so these are the built-in values.
    QCOMPARE(ws.Settings.LanguageName, QStringLiteral("English"));
    QCOMPARE(ws.Settings.LastIPAddress, QStringLiteral("192.168.2.205"));
    QVERIFY(!ws.isOpen());
    QVERIFY(ws.ReadBack);
    QVERIFY(Save_Setting(ws).ok);
    // The comparison is byte for byte: order of elements, the self-closed empty project name and
    // the CR LF at the end all count. No element for window places appears, since none are stored.
    QCOMPARE(dir.read("Kestron.xml"),
             QByteArray("<Conf_Settings><lastproj><projectname/></lastproj>"
                        "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                        "<lastlang><language>English</language></lastlang>"
                        "<lastinternet><enable_internet>0</enable_internet>"
                        "<enable_update>0</enable_update>"
                        "<enable_jump_field_tables>0</enable_jump_field_tables>"
                        "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet>"
                        "</Conf_Settings>\r\n"));
}

void TestWorkspace::settingsRoundTrip()
{
    TempWorkspace dir;
    Workspace ws = started(dir);
    // Holds a non-ASCII letter and the characters that XML has to escape, so the name returns
    // intact only if writing and reading agree on both.
    ws.ProjectName = QString::fromUtf8("Anlage Süd <1> & \"x\"");
    // The leading blank must survive: reading may not trim the value.
    ws.Settings.LastIPAddress = " 10.0.0.1";
    ws.Settings.LanguageName = "Italiano";
    ws.Settings.EnableUpdate = true;
    ws.Settings.DoubleClickAutoSize = true;
    // A window on a screen to the left of the main one has a negative left edge, so the sign has
    // to be kept.
    ws.Settings.WindowGeometry = {{"TFParGen", QRect(-20, 30, 460, 500)},
                                  {"TFIEC61850_Variables", QRect(0, 0, 900, 300)}};
    ws.Settings.ExpiringDays = 0;
    QVERIFY(Save_Setting(ws).ok);
    Workspace back;
    // The second workspace gets nothing but the folder, so whatever matches below was read from
    // the file.
    back.AppDir = ws.AppDir;
    Load_Setting(back);
    QCOMPARE(back.ProjectName, ws.ProjectName);
    QCOMPARE(back.Settings.LastIPAddress, ws.Settings.LastIPAddress);
    QCOMPARE(back.Settings.LanguageName, ws.Settings.LanguageName);
    // Of the four flags the second and fourth were set. Checking the other two as well shows that
    // no flag is stored under its neighbour's name.
    QVERIFY(!back.Settings.EnableInternet && back.Settings.EnableUpdate);
    QVERIFY(!back.Settings.EnableJumpFieldTables && back.Settings.DoubleClickAutoSize);
    QCOMPARE(back.Settings.WindowGeometry, ws.Settings.WindowGeometry);
    QCOMPARE(back.Settings.ExpiringDays, 0);
}

void TestWorkspace::settingsFallbacks_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("flags"); // bits: internet, update, jump, autosize

    QTest::newRow("no lastinternet") << QByteArray(
        "<Conf_Settings><lastproj><projectname>P</projectname></lastproj>"
        "<lastlang><language>Deutsch</language></lastlang></Conf_Settings>")
                                     << "P"
                                     << "192.168.2.205"
                                     << "Deutsch" << 0;
    // The name of the root element does not matter. Internet is bit 0 and autosize bit 3, which
    // gives 0b1001, or 9.
    QTest::newRow("no lastlang, other root name")
        << QByteArray("<Other><lastipadd><ipaddress>1.2.3.4</ipaddress></lastipadd>"
                      "<lastinternet><enable_internet>1</enable_internet>"
                      "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Other>")
        << ""
        << "1.2.3.4"
        << "English" << 0b1001;
    // A blank before the 1 or a "yes" counts as off, and the last element is not found because its
    // name is in small letters. Only the jump flag, bit 2, remains: 0b0100.
    QTest::newRow("flags exactly 1 only")
        << QByteArray("<C><lastinternet><enable_internet> 1</enable_internet>"
                      "<enable_update>yes</enable_update><enable_jump_field_tables>1"
                      "</enable_jump_field_tables><double_click_auto_size>1</double_click_auto_size>"
                      "</lastinternet></C>")
        << ""
        << "192.168.2.205"
        << "English" << 0b0100;
    // An element that is present but empty gives an empty value, in either notation; the fallback
    // is for an element that is absent.
    QTest::newRow("empty leaf is empty, not fallback")
        << QByteArray("<C><lastipadd><ipaddress/></lastipadd><lastlang><language></language></lastlang></C>")
        << ""
        << ""
        << "" << 0;
    // The text breaks off before its elements are closed, so nothing of it is used and the
    // fallbacks apply throughout.
    QTest::newRow("not XML counts as missing") << QByteArray("<C><lastproj>") << ""
                                               << "192.168.2.205"
                                               << "English" << 0;
}

void TestWorkspace::settingsFallbacks()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, project);
    QFETCH(QString, address);
    QFETCH(QString, language);
    QFETCH(int, flags);
    TempWorkspace dir;
    dir.write("Kestron.xml", file);
    Workspace ws;
    // The complete start-up is avoided here because it replaces a language it cannot find by
    // English, which would hide the value that was read.
    Init_Workspace(ws, dir.path());
    Load_Setting(ws);
    QCOMPARE(ws.ProjectName, project);
    QCOMPARE(ws.Settings.LastIPAddress, address);
    QCOMPARE(ws.Settings.LanguageName, language);
    const AppSettings &s = ws.Settings;
    // The shifts bind tighter than the |, so each flag lands on its own bit, in the order given at
    // the column.
    QCOMPARE(int(s.EnableInternet) | int(s.EnableUpdate) << 1 | int(s.EnableJumpFieldTables) << 2
                 | int(s.DoubleClickAutoSize) << 3,
             flags);
    QVERIFY(s.WindowGeometry.isEmpty()); // files from before windows were remembered
}

// Closing saves the settings: when they are as stored, the file is not written again.
void TestWorkspace::unchangedSettingsLeaveTheFile()
{
    TempWorkspace dir;
    Workspace ws = started(dir);
    QVERIFY(Save_Setting(ws).ok);
    // A day back is far enough that a rewrite shows even where the file system keeps coarse times.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        QFile file(ws.settingsFile());
        // A file must be open for its time to be set, and ReadWrite opens it without emptying it.
        // The block closes it before the next save.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QVERIFY(Save_Setting(ws).ok);
    QCOMPARE(QFileInfo(ws.settingsFile()).lastModified(), old);
    // One changed value is enough to have the file written again; the new time and the value read
    // back both show it.
    ws.Settings.LanguageName = QStringLiteral("Deutsch");
    QVERIFY(Save_Setting(ws).ok);
    QVERIFY(QFileInfo(ws.settingsFile()).lastModified() > old);
    Workspace back;
    back.AppDir = ws.AppDir;
    Load_Setting(back);
    QCOMPARE(back.Settings.LanguageName, QStringLiteral("Deutsch"));
}

// A window whose place cannot be read is dropped; the rest of the file still counts.
void TestWorkspace::windowPlacesRoundTrip()
{
    TempWorkspace dir;
    // Only the first window is complete and usable. The second has a left edge that is not a
    // number, the third a width of 0, and the fourth no size at all.
    dir.write("Kestron.xml",
              "<Conf_Settings><lastlang><language>Deutsch</language></lastlang><lastwindows>"
              "<TFParGen><left>5</left><top>6</top><width>460</width><height>600</height></TFParGen>"
              "<TFOpenConf><left>x</left><top>6</top><width>1</width><height>1</height></TFOpenConf>"
              "<TFAbout><left>1</left><top>2</top><width>0</width><height>9</height></TFAbout>"
              "<TFBoot><left>1</left><top>2</top></TFBoot>"
              "</lastwindows></Conf_Settings>");
    Workspace ws;
    Init_Workspace(ws, dir.path());
    Load_Setting(ws);
    QCOMPARE(ws.Settings.LanguageName, QStringLiteral("Deutsch"));
    const QHash<QString, QRect> expected{{"TFParGen", QRect(5, 6, 460, 600)}};
    QCOMPARE(ws.Settings.WindowGeometry, expected);
}

void TestWorkspace::resumeMissingFolderKeepsName()
{
    TempWorkspace dir;
    // Both remembered names lead nowhere. The project name is kept though nothing is opened, while
    // the language goes back to English.
    dir.write("Kestron.xml", "<Conf_Settings><lastproj><projectname>Gone</projectname></lastproj>"
                             "<lastlang><language>Missing</language></lastlang></Conf_Settings>");
    Workspace ws = started(dir);
    QVERIFY(!ws.isOpen());
    QCOMPARE(ws.ProjectName, QStringLiteral("Gone"));
    QCOMPARE(ws.Settings.LanguageName, QStringLiteral("English"));
    QVERIFY(ws.ParGenFile.isEmpty());

    dir.makeConfiguration("Here");
    ws.ProjectName = "Here";
    // The folder exists now, so resuming finds it and sets ProjectDir. Set_Files comes after it
    // because the file paths lie inside that folder.
    Resume_Configuration(ws);
    Set_Files(ws);
    QCOMPARE(ws.ProjectDir, dir.filePath("PROJECTS/Here"));
    QCOMPARE(ws.ParGenFile, dir.filePath("PROJECTS/Here/ParGen.xml"));
    QCOMPARE(ws.IEC61850VariablesFile, dir.filePath("PROJECTS/Here/IEC61850_Variables.xml"));
    QCOMPARE(ws.TLSKnownCertFile, dir.filePath("PROJECTS/Here/TLS_Known_Cert.xml"));
}

void TestWorkspace::createConfiguration_data()
{
    QTest::addColumn<QString>("name");
    // Otherwise the number of the message that createOutcomeMessage gives for the refusal.
    QTest::addColumn<int>("message"); // -1: created

    QTest::newRow("plain") << "Plant 1" << -1;
    QTest::newRow("non-ASCII") << QString::fromUtf8("Überwachung 温度") << -1;
#ifdef Q_OS_WIN
    // Windows drops a trailing blank: the folder would not carry the name.
    QTest::newRow("blank name") << " " << 105;
#else
    QTest::newRow("blank name is used as typed") << " " << -1;
#endif
    QTest::newRow("empty") << "" << 107;
    QTest::newRow("exists") << "Existing" << 106;
    // A dot and two dots name folders that are already there, so the answer is "exists" and not
    // "bad name".
    QTest::newRow("dot") << "." << 106;
    QTest::newRow("dot dot") << ".." << 106;
    QTest::newRow("slash") << "a/b" << 105;
    QTest::newRow("backslash") << "a\\b" << 105;
    QTest::newRow("escape upwards") << "../../outside" << 105;
    // The folder exists, yet the answer is 105 and not 106: a separator in the name decides before
    // existence does.
    QTest::newRow("path to an existing folder") << "../PROJECTS" << 105;
#ifdef Q_OS_WIN
    QTest::newRow("path to an existing folder, backslashes") << "..\\PROJECTS" << 105;
    QTest::newRow("colon") << "a:b" << 105;
    QTest::newRow("question mark") << "a?" << 105;
    QTest::newRow("device name") << "CON" << 105;
    QTest::newRow("device name with extension") << "nul.txt" << 105;
    QTest::newRow("port in lower case") << "com1" << 105;
    QTest::newRow("trailing dot") << "x." << 105;
    QTest::newRow("not a device name") << "COM10" << -1;
#endif
    QTest::newRow("absolute") << "/tmp/configurator-absolute-name" << 105;
    // None of its characters is forbidden; the length alone, above the 255 that common file
    // systems allow for a name, makes it fail.
    QTest::newRow("too long for the file system") << QString(300, u'x') << 105;
}

void TestWorkspace::createConfiguration()
{
    QFETCH(QString, name);
    QFETCH(int, message);
    TempWorkspace dir;
    Workspace ws = started(dir);
    dir.makeConfiguration("Existing");
    // A configuration is open beforehand, so that a refused creation can be seen to leave it open
    // and unchanged.
    Activate_Configuration(ws, "Existing");
    // This lists the top level of the workspace. What lies inside PROJECTS is compared separately,
    // through Load_Existing_Configuration.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const CreateOutcome outcome = Create_Configuration(ws, name);
    QCOMPARE(createOutcomeMessage(outcome), message);
    if (message < 0) {
        // After success the new configuration is the active one: its name, folder and file paths
        // have replaced those of Existing.
        QCOMPARE(ws.ProjectName, name);
        QCOMPARE(ws.ProjectDir, dir.filePath("PROJECTS/" + name));
        QVERIFY(QFileInfo(ws.ProjectDir + "/bin").isDir());
        QCOMPARE(ws.ParGenFile, ws.ProjectDir + "/ParGen.xml");
        QVERIFY(Load_Existing_Configuration(ws).contains(name));
    } else {
        QCOMPARE(ws.ProjectName, QStringLiteral("Existing"));
        QCOMPARE(Load_Existing_Configuration(ws), QStringList{"Existing"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(!QFileInfo::exists("/tmp/configurator-absolute-name"));
    }
}

void TestWorkspace::listAndSearch()
{
    TempWorkspace dir;
    Workspace ws = started(dir);
    dir.makeConfiguration("Alpha");
    dir.makeConfiguration("beta");
    // A plain file among the configuration folders must not be listed.
    dir.write("PROJECTS/file.txt", "not a configuration");
    QStringList list = Load_Existing_Configuration(ws);
    // The list is sorted because the indexes below depend on its order. Capitals sort before small
    // letters, so Alpha is 0 and beta is 1.
    list.sort();
    QCOMPARE(list, (QStringList{"Alpha", "beta"}));
    // The search ignores case but wants the whole name: "Alp" does not find Alpha, and an empty
    // name finds nothing.
    QCOMPARE(Search_Open_Conf("BETA", list), 1);
    QCOMPARE(Search_Open_Conf("alpha", list), 0);
    QCOMPARE(Search_Open_Conf("Alp", list), -1);
    QCOMPARE(Search_Open_Conf("", list), -1);
}

void TestWorkspace::activateEmptyClosesConfiguration()
{
    TempWorkspace dir;
    Workspace ws = started(dir);
    dir.makeConfiguration("A");
    Activate_Configuration(ws, "A");
    QVERIFY(ws.isOpen());
    // Activating an empty name is how a configuration is closed: the name and the file paths are
    // cleared with it.
    Activate_Configuration(ws, "");
    QVERIFY(!ws.isOpen());
    QVERIFY(ws.ProjectName.isEmpty());
    QVERIFY(ws.ParGenFile.isEmpty());
    // Folder A exists, but a name that climbs out of PROJECTS is refused all the same.
    QVERIFY(!openConfiguration(ws, "../A"));
    QVERIFY(!openConfiguration(ws, "Missing"));
    QVERIFY(openConfiguration(ws, "A"));
}

void TestWorkspace::systemDataFolder_data()
{
    QTest::addColumn<QString>("executableDir");
    QTest::addColumn<QString>("systemDir");
#ifdef Q_OS_WIN
    // The setup program's folder holds the shared files beside the executables.
    const QString programs = QDir::fromNativeSeparators(qEnvironmentVariable("ProgramFiles"));
    QTest::newRow("installed under Program Files")
        << programs + "/Configurator" << programs + "/Configurator";
#else
    QTest::newRow("installed in /usr") << "/usr/bin"
                                       << "/usr/share/configurator";
    // The bin at the end is exchanged for share/configurator, and a slash behind it makes no
    // difference.
    QTest::newRow("installed in a prefix") << "/opt/tools/bin/"
                                           << "/opt/tools/share/configurator";
#endif
    // The folder is no bin folder, so there is no system-wide folder and the result is empty.
    QTest::newRow("portable copy") << "/home/user/configurator"
                                   << "";
}

void TestWorkspace::systemDataFolder()
{
    QFETCH(QString, executableDir);
    // QTEST fetches the expected value from the named column itself, so only the input needs
    // QFETCH.
    QTEST(systemDataDir(executableDir), "systemDir");
}

void TestWorkspace::userFolderBeforeSystemFolder_data()
{
    QTest::addColumn<bool>("inUserFolder");
    QTest::addColumn<bool>("inSystemFolder");
    QTest::addColumn<QString>("found"); // "user" or "system"
    QTest::newRow("both: the user's") << true << true << "user";
    QTest::newRow("only system-wide") << false << true << "system";
    // With the file in neither place the user's path is still returned, so that a message can name
    // where it was looked for.
    QTest::newRow("neither: the user's, for the message") << false << false << "user";
}

void TestWorkspace::userFolderBeforeSystemFolder()
{
    QFETCH(bool, inUserFolder);
    QFETCH(bool, inSystemFolder);
    QFETCH(QString, found);
    TempWorkspace user;
    TempWorkspace system;
    Workspace ws;
    Init_Workspace(ws, user.path());
    // Set by hand, so that the result does not depend on where the test program itself is
    // installed.
    ws.SystemDir = system.path();
    const QString relative = QStringLiteral("MASTER/Sim40918.sim");
    if (inUserFolder)
        user.write(relative, "user");
    if (inSystemFolder)
        system.write(relative, "system");
    const TempWorkspace &expected = found == "user" ? user : system;
    QCOMPARE(dataFile(ws, relative), expected.filePath(relative));
    // The user's folder comes first. The system folder is listed although this test puts no
    // languages there.
    QCOMPARE(languageDirs(ws), QStringList({user.filePath("LANGUAGE"), system.filePath("LANGUAGE")}));
    ws.SystemDir.clear(); // no system-wide folder: only the user's
    QCOMPARE(dataFile(ws, relative), user.filePath(relative));
    QCOMPARE(languageDirs(ws), QStringList{user.filePath("LANGUAGE")});
}

// Gives a workspace the wide modes of older versions, tightens it twice and checks counts and
// modes. The rule seen in the results is that the bits of group and others are cleared and the
// owner's are kept: 0755 becomes 0700, 0644 becomes 0600, and the read-only 0444 becomes 0400
// without gaining write permission.
void TestWorkspace::olderModesTightenedOnce()
{
#ifdef Q_OS_WIN
    QSKIP("Windows folders inherit the user's access list");
#else
    TempWorkspace dir;
    TempWorkspace outside;
    outside.write("Export.xml", "exported");
    dir.makeConfiguration("Plant");
    QVERIFY(QDir(dir.path()).mkdir("MASTER"));
    for (const char *file : {"PROJECTS/Plant/ParGen.xml", "PROJECTS/Plant/bin/bank1.bin", "Kestron.xml",
                             "LANGUAGE/Deutsch.lng", "PROJECTS/Plant/notes/mine.txt"})
        dir.write(file, "x");
    // Two links lead out of the workspace, one to a file from within a configuration and one to a
    // folder from within PROJECTS, to show that tightening does not follow them.
    QVERIFY(QFile::link(outside.filePath("Export.xml"), dir.filePath("PROJECTS/Plant/Export.xml")));
    QVERIFY(QFile::link(outside.path(), dir.filePath("PROJECTS/Linked")));
    // As an older version left them: every folder 0755, every file 0644, one file read-only.
    const QList<std::pair<QString, mode_t>> before{{".", 0755},
                                                   {"MASTER", 0755},
                                                   {"LANGUAGE", 0755},
                                                   {"PROJECTS", 0755},
                                                   {"PROJECTS/Plant", 0755},
                                                   {"PROJECTS/Plant/bin", 0755},
                                                   {"PROJECTS/Plant/notes", 0755},
                                                   {"PROJECTS/Plant/ParGen.xml", 0644},
                                                   {"PROJECTS/Plant/bin/bank1.bin", 0444},
                                                   {"Kestron.xml", 0644},
                                                   {"LANGUAGE/Deutsch.lng", 0644},
                                                   {"PROJECTS/Plant/notes/mine.txt", 0644}};
    // Modes are set explicitly because those of newly made files depend on the umask of whoever
    // runs the test.
    for (const auto &[path, mode] : before)
        QCOMPARE(::chmod(QFile::encodeName(dir.filePath(path)).constData(), mode), 0);
    QCOMPARE(::chmod(QFile::encodeName(outside.filePath("Export.xml")).constData(), 0644), 0);
    QCOMPARE(::chmod(QFile::encodeName(outside.path()).constData(), 0755), 0);

    const TightenedModes first = tightenWorkspaceModes(dir.path());
    // The five are MASTER, LANGUAGE, PROJECTS, Plant and its bin; the two files are ParGen.xml and
    // bank1.bin.
    QCOMPARE(first.folders, 5);
    QCOMPARE(first.files, 2);
    auto mode = [](const QString &path) {
        struct stat st = {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        // The mask drops the file type and leaves the permission bits. Should lstat fail, st stays
        // zero and the mode matches none of the expected ones.
        return st.st_mode & 07777;
    };
    // The tool's folders and the configuration's files are the owner's alone; the workspace
    // folder, the settings, languages, the user's own sub-folder and what links lead to keep theirs.
    const QList<std::pair<QString, mode_t>> after{{".", 0755},
                                                  {"MASTER", 0700},
                                                  {"LANGUAGE", 0700},
                                                  {"PROJECTS", 0700},
                                                  {"PROJECTS/Plant", 0700},
                                                  {"PROJECTS/Plant/bin", 0700},
                                                  {"PROJECTS/Plant/notes", 0755},
                                                  {"PROJECTS/Plant/ParGen.xml", 0600},
                                                  {"PROJECTS/Plant/bin/bank1.bin", 0400},
                                                  {"Kestron.xml", 0644},
                                                  {"LANGUAGE/Deutsch.lng", 0644},
                                                  {"PROJECTS/Plant/notes/mine.txt", 0644}};
    for (const auto &[path, expected] : after)
        QVERIFY2(mode(dir.filePath(path)) == expected, qPrintable(path));
    QCOMPARE(mode(outside.filePath("Export.xml")), mode_t(0644));
    QCOMPARE(mode(outside.path()), mode_t(0755));

    // The counts are of changes, not of entries visited, so a second run over the same folder
    // reports nothing.
    const TightenedModes second = tightenWorkspaceModes(dir.path());
    QCOMPARE(second.folders + second.files, 0);
#endif
}

QTEST_GUILESS_MAIN(TestWorkspace)
#include "tst_workspace.moc"
