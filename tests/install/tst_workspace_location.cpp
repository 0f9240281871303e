#include "core/Workspace.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

// Where the tool keeps its files when no --workspace is given.
class TestWorkspaceLocation : public QObject
{
    Q_OBJECT
private slots:
    // Must come first: it moves the user's data folder to a test location, and defaultFolder
    // deletes that folder with all it holds.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void defaultFolder_data();
    void defaultFolder();
};

void TestWorkspaceLocation::defaultFolder_data()
{
    QTest::addColumn<QString>("exeDir"); // relative to a temporary folder
    QTest::addColumn<QStringList>("make"); // folders, or files (with a dot), to create there first
    QTest::addColumn<bool>("readOnly"); // exeDir without write permission
    QTest::addColumn<bool>("userFolder"); // expected: the user's data folder
    const QString entry = QStringLiteral("share/applications/example.kestron.configurator.desktop");
    QTest::newRow("portable copy") << "app" << QStringList{"app"} << false << false;
    QTest::newRow("portable copy in a bin")
        << "bin" << QStringList{"bin", "share/applications"} << false << false;
#ifdef Q_OS_WIN
    QTest::newRow("installed by the setup program")
        << "app" << QStringList{"app", "app/uninstall.exe"} << false << true;
    QTest::newRow("Linux layout") << "bin" << QStringList{"bin", entry} << false << false;
#else
    QTest::newRow("installed prefix") << "bin" << QStringList{"bin", entry} << false << true;
    // Its package has no desktop entry: root, who may write bin/, gets its data folder too.
    QTest::newRow("command tool installed alone")
        << "bin" << QStringList{"bin", "share/configurator/configurator-cli.installed"} << false << true;
    QTest::newRow("entry beside another folder") << "app" << QStringList{"app", entry} << false << false;
    QTest::newRow("folder not writable") << "app" << QStringList{"app"} << true << true;
#endif
}

void TestWorkspaceLocation::defaultFolder()
{
    QFETCH(QString, exeDir);
    QFETCH(QStringList, make);
    QFETCH(bool, readOnly);
    QFETCH(bool, userFolder);
#ifndef Q_OS_WIN
    if (readOnly && geteuid() == 0)
        QSKIP("root writes everywhere; the install test covers this as another user");
#endif
    QTemporaryDir tmp;
    for (const QString &path : make) {
        // A dot in the path means a file: for app/uninstall.exe the folder app is made and an
        // empty file put in it, while share/applications is made as a folder.
        const bool file = path.contains(u'.');
        QVERIFY(QDir(tmp.path()).mkpath(file ? QFileInfo(path).path() : path));
        QFile f(tmp.filePath(path));
        QVERIFY(!file || f.open(QIODevice::WriteOnly));
    }
    const QString exe = tmp.filePath(exeDir);
    if (readOnly)
        QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Cleared beforehand, so that the check further down can tell whether choosing created it.
    QDir(user).removeRecursively();

    const QString chosen = defaultAppDir(exe);
    // Given back before the checks, since a failing one leaves the test at once and the temporary
    // folder must still be removable.
    QFile::setPermissions(exe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(chosen, userFolder ? user : exe);
    // Choosing creates nothing (asking for help must not); the first start makes the folders.
    QVERIFY(!userFolder || !QFileInfo::exists(user));
    Workspace ws;
    Init_Workspace(ws, chosen);
    QVERIFY(QFileInfo(chosen + "/PROJECTS").isDir());
    QDir(user).removeRecursively();
}

QTEST_GUILESS_MAIN(TestWorkspaceLocation)
#include "tst_workspace_location.moc"
