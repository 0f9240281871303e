#include "FileTree.h"

#include "base/FileWrite.h"
#include "compiler/Compiler.h"
#include "core/ConfigurationCopy.h"
#include "core/ConfigurationLock.h"
#include "core/ParGen.h"
#include "core/VariableList.h"
#include "core/Workspace.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Writes while another thread swaps links and folders under them, stale files of
// killed writers, bounded reads and the modes of what the tool creates.
class TestFileRaces : public QObject
{
    Q_OBJECT

private slots:
    void linkSwappedInNeverWrittenThrough();
    void folderLinkRefusedWithItsName_data();
    void folderLinkRefusedWithItsName();
    void imagesStayAPair();
    void fullDeviceKeepsThePair();
    void staleTemporariesRemoved();
    void keptFilePutBack();
    void setPutInPlaceAllOrNone_data();
    void setPutInPlaceAllOrNone();
    void boundedReads_data();
    void boundedReads();
    void readNeverFollowsALinkPlacedMeanwhile_data();
    void readNeverFollowsALinkPlacedMeanwhile();
    void madeInTheFolderAsOpened_data();
    void madeInTheFolderAsOpened();
    void lockNamesItsHolder();
    void ownerOnlyFoldersAndFiles();
};

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st
    {};
    return ::lstat(local(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs step over and over on a thread of its own until the object ends.
class Racer
{
public:
    explicit Racer(std::function<void()> step)
        : m_thread([this, step] {
              while (!m_stop)
                  step();
          })
    {}
    ~Racer()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// The destination flips to a link at a victim and its folder to a link at another
// folder, as fast as a thread can: neither victim is ever written.
void TestFileRaces::linkSwappedInNeverWrittenThrough()
{
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.filePath("bin")) && QDir().mkpath(tmp.filePath("elsewhere")));
    QFile victim(tmp.filePath("victim"));
    QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write("victim") == 6);
    victim.close();
    const QByteArray bin = local(tmp.filePath("bin")), aside = local(tmp.filePath("bin.real"));
    const QByteArray out = local(tmp.filePath("bin/out")), link = local(tmp.filePath("bin/out.link"));
    const QByteArray victimPath = local(tmp.filePath("victim")), elsewhere = local(tmp.filePath("elsewhere"));
    int writes = 0, refusals = 0;
    {
        Racer racer([&] {
            ::symlink(victimPath.constData(), link.constData());
            ::rename(link.constData(), out.constData());
            ::rename(bin.constData(), aside.constData());
            ::symlink(elsewhere.constData(), bin.constData());
            ::unlink(bin.constData());
            ::rename(aside.constData(), bin.constData());
        });
        for (int round = 0; round < 400; ++round) {
            const FileResult r = writeFileAtomic(tmp.filePath("bin/out"), "new");
            ++(r.ok ? writes : refusals);
            if (!r.ok)
                QVERIFY2(r.error.contains("bin"), qPrintable(r.error));
        }
    }
    QCOMPARE(readAll(tmp.filePath("victim")), QByteArray("victim"));
    QCOMPARE(filesBelow(tmp.filePath("elsewhere")), QStringList());
    QVERIFY(writes + refusals == 400);
}

void TestFileRaces::folderLinkRefusedWithItsName_data()
{
    QTest::addColumn<QString>("linked");
    QTest::newRow("PROJECTS") << "PROJECTS";
    QTest::newRow("configuration") << "PROJECTS/Conf";
    QTest::newRow("bin") << "PROJECTS/Conf/bin";
}

// A folder of the workspace that is a link to another place: every write into it
// is refused naming that folder, and the other place is left as it was.
void TestFileRaces::folderLinkRefusedWithItsName()
{
    QFETCH(QString, linked);
    QTemporaryDir tmp;
    const QString app = tmp.filePath("app");
    Workspace ws;
    Init_Workspace(ws, app);
    QCOMPARE(Create_Configuration(ws, "Conf"), CreateOutcome::Created);
    QVERIFY(Save_ParGen(ws.ParGenFile, defaultParGen()).ok);
    CompiledImages images;
    QVERIFY(compileAndWriteImages(ws, images).ok);
    const QString real = app + '/' + linked;
    QVERIFY(QDir().rename(real, tmp.filePath("moved")));
    QVERIFY(QFile::link(tmp.filePath("moved"), real));
    const QStringList before = filesBelow(tmp.filePath("moved"));
    QList<FileResult> results{Write_Images(ws, images)};
    if (linked != u"PROJECTS/Conf/bin")
        results += QList<FileResult>{Save_ParGen(ws.ParGenFile, defaultParGen()),
                                     saveVariableList(ws.IEC61850VariablesFile, {})};
    for (const FileResult &r : results) {
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QDir::toNativeSeparators(real) + ": is a symbolic link"),
                 qPrintable(r.error));
    }
    QCOMPARE(filesBelow(tmp.filePath("moved")), before);
}

// While a thread swaps bank2.bin with a folder in bin as the compile found it,
// compiles of changing content either put both images in place or leave both as
// they were, and the folder stays in bin. (The thread works on bin as opened: by
// path its two names could be looked up in the old bin and the new one.)
void TestFileRaces::imagesStayAPair()
{
#ifndef RENAME_EXCHANGE
    QSKIP("no atomic exchange of two names here");
#else
    QTemporaryDir tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.path());
    QCOMPARE(Create_Configuration(ws, "Conf"), CreateOutcome::Created);
    auto compileWithKey = [&](int generation, CompiledImages &images) {
        ParGenData d = defaultParGen();
        d.TLS_Server_Enable = true;
        d.TLS_Server_Key = QStringLiteral("key %1").arg(generation);
        d.Eth_Conn_Device_Name = QStringLiteral("gw%1").arg(generation); // in bank 1 too
        if (!Save_ParGen(ws.ParGenFile, d).ok || !Compile_Images(ws, images).ok)
            qFatal("cannot compile generation %d", generation);
    };
    CompiledImages last;
    compileWithKey(0, last);
    QVERIFY(Write_Images(ws, last).ok);
    const QString bin = ws.binDir();
    QVERIFY(QDir().mkpath(bin + "/swap/inside"));
    int binFd = -1;
    auto exchange = [&] { return ::renameat2(binFd, "bank2.bin", binFd, "swap", RENAME_EXCHANGE) == 0; };

    for (int round = 1; round <= 80; ++round) {
        CompiledImages images;
        compileWithKey(round, images);
        FileResult result;
        binFd = ::open(local(bin).constData(), O_RDONLY | O_DIRECTORY);
        {
            // Paced differently each round, so that some writes meet the folder and some do not.
            Racer racer([&] {
                exchange();
                std::this_thread::sleep_for(std::chrono::microseconds(round % 2 ? 800 : 0));
            });
            result = Write_Images(ws, images);
        }
        ::close(binFd);
        binFd = ::open(local(bin).constData(), O_RDONLY | O_DIRECTORY);
        if (QFileInfo(bin + "/bank2.bin").isDir())
            QVERIFY(exchange());
        ::close(binFd);
        if (result.ok) {
            last = images;
        } else {
            QVERIFY2(result.error.contains("bank2.bin"), qPrintable(result.error));
        }
        QCOMPARE(readAll(bin + "/bank1.bin"), last.bank1);
        QCOMPARE(readAll(bin + "/bank2.bin"), last.bank2);
        QVERIFY(QFileInfo(bin + "/swap/inside").isDir());
    }
    QCOMPARE(filesBelow(bin),
             QStringList({bin + "/bank1.bin", bin + "/bank2.bin", bin + "/swap", bin + "/swap/inside"}));

#endif
}

// On a small file system that the test mounts where it may (root, its own mount
// namespace): once bank 1 fits and bank 2 no longer does, the compile fails and
// both images stay as they were.
void TestFileRaces::fullDeviceKeepsThePair()
{
    QTemporaryDir tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.filePath("source"));
    QCOMPARE(Create_Configuration(ws, "Conf"), CreateOutcome::Created);
    ParGenData d = defaultParGen();
    QVERIFY(Save_ParGen(ws.ParGenFile, d).ok);
    d.TLS_Server_Enable = true;
    d.TLS_Server_Key = QString(60000, u'k');
    d.Eth_Conn_Device_Name = QStringLiteral("changed");
    QVERIFY(Save_ParGen(tmp.filePath("big.xml"), d).ok);
    QVERIFY(QDir().mkpath(tmp.filePath("mnt")) && QDir().mkpath(tmp.filePath("out")));
    // Filled to the last page, then 16 KiB set free: room for the lock and bank 1, not for bank 2.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=1m tmpfs \"$1\" 2>/dev/null || exit 77\n"
        "cp -a \"$2\"/. \"$1\"/ || exit 10\n"
        "\"$3\" --workspace \"$1\" compile Conf >/dev/null || exit 11\n"
        "cp \"$1\"/PROJECTS/Conf/bin/bank1.bin \"$1\"/PROJECTS/Conf/bin/bank2.bin \"$4\"/ || exit 12\n"
        "cp \"$5\" \"$1\"/PROJECTS/Conf/ParGen.xml || exit 13\n"
        "dd if=/dev/zero of=\"$1\"/room bs=16k count=1 2>/dev/null || exit 14\n"
        "dd if=/dev/zero of=\"$1\"/filler bs=4k 2>/dev/null\n"
        "rm \"$1\"/room\n"
        "if \"$3\" --workspace \"$1\" compile Conf >/dev/null 2>\"$4\"/error; then exit 3; fi\n"
        "cmp -s \"$1\"/PROJECTS/Conf/bin/bank1.bin \"$4\"/bank1.bin || exit 4\n"
        "cmp -s \"$1\"/PROJECTS/Conf/bin/bank2.bin \"$4\"/bank2.bin || exit 5\n"
        "ls -A \"$1\"/PROJECTS/Conf/bin > \"$4\"/left\n");
    QProcess run;
    run.start(QStringLiteral("unshare"),
              {"--mount", "--propagation", "private", "sh", "-c", script, "sh", tmp.filePath("mnt"),
               tmp.filePath("source"), QStringLiteral(CONFIGURATOR_EXE), tmp.filePath("out"),
               tmp.filePath("big.xml")});
    if (!run.waitForFinished(60000))
        QFAIL("the run on the small file system did not end");
    if (run.exitCode() == 77 || run.readAllStandardError().contains("unshare"))
        QSKIP("no file system of its own may be mounted here; the size limit test covers a full device");
    QVERIFY2(run.exitCode() == 0, qPrintable(QStringLiteral("step %1: ").arg(run.exitCode())
                                             + QString::fromUtf8(readAll(tmp.filePath("out/error")))));
    QVERIFY2(readAll(tmp.filePath("out/error")).contains("bank2.bin"), readAll(tmp.filePath("out/error")));
    QCOMPARE(readAll(tmp.filePath("out/left")), QByteArray("bank1.bin\nbank2.bin\n"));
}

// Left by a writer that was killed: removed by the next writer into the folder once
// older than a minute, unless a running writer still holds it.
void TestFileRaces::staleTemporariesRemoved()
{
    QTemporaryDir tmp;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(2000000000, Qt::UTC);
    struct Left
    {
        const char *name;
        int ageSeconds;
        bool held;
        bool removed;
    } left[] = {
        {"ParGen.xml.Ab3dE9.part", 61, false, true},  {"bank2.bin.000000.part", 3600, false, true},
        {"ParGen.xml.Zz9zz9.part", 59, false, false}, // may be a write in progress
        {"bank1.bin.aaaaaa.part", 3600, true, false}, // a running writer holds it
        {"ParGen.xml.backup", 3600, false, false}, // not ours
        {"notes.abc.part", 3600, false, false}, // not ours: no six-letter tag
    };
    QList<int> held;
    for (const Left &l : left) {
        QFile f(tmp.filePath(l.name));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("x") == 1 && f.flush());
        QVERIFY(f.setFileTime(now.addSecs(-l.ageSeconds), QFileDevice::FileModificationTime));
        f.close();
        if (l.held) {
            held.append(::open(local(tmp.filePath(l.name)).constData(), O_RDONLY));
            QVERIFY(::flock(held.last(), LOCK_EX) == 0);
        }
    }
    QVERIFY(writeFileAtomic(tmp.filePath("ParGen.xml"), "new", true, now).ok);
    for (const Left &l : left)
        QVERIFY2(QFileInfo::exists(tmp.filePath(l.name)) != l.removed, l.name);
    for (int fd : held)
        ::close(fd);
    QVERIFY(isTemporaryName("bank1.bin.aaaaaa.part") && !isTemporaryName("notes.abc.part"));
}

// The file kept to be put back is the old file under a second name, with its old
// time: another writer's cleaner in the folder must leave it, and putting it back
// restores the old content whatever replaced it.
void TestFileRaces::keptFilePutBack()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("bank1.bin");
    QVERIFY(writeFileAtomic(path, "old", true).ok);
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3600);
    {
        Result<PreparedFile> kept = keepPresentFile(path, 100, true);
        QVERIFY2(kept.ok, qPrintable(kept.error));
        QVERIFY(writeFileAtomic(tmp.filePath("bank2.bin"), "other", true, later).ok);
        QVERIFY(writeFileAtomic(path, "new", true, later).ok);
        QCOMPARE(readAll(path), QByteArray("new"));
        QVERIFY(kept.value.commit().ok);
    }
    QCOMPARE(readAll(path), QByteArray("old"));
    {
        // Dropped: only the second name goes.
        Result<PreparedFile> kept = keepPresentFile(path, 100, true);
        QVERIFY(kept.ok);
    }
    QCOMPARE(readAll(path), QByteArray("old"));
    QCOMPARE(filesBelow(tmp.path()), QStringList({path, tmp.filePath("bank2.bin")}));
}

void TestFileRaces::setPutInPlaceAllOrNone_data()
{
    QTest::addColumn<bool>("there");
    QTest::newRow("new files") << false;
    QTest::newRow("files there before") << true;
}

// The second of three files cannot go into place (a folder took its name just
// before): the first goes again, or comes back as it was, and the third is never written.
void TestFileRaces::setPutInPlaceAllOrNone()
{
    QFETCH(bool, there);
    QTemporaryDir tmp;
    const QStringList paths{tmp.filePath("1.pem"), tmp.filePath("2.pem"), tmp.filePath("3.pem")};
    if (there)
        for (const QString &path : paths)
            QVERIFY(writeFileAtomic(path, "old").ok);
    std::vector<PreparedFile> files;
    for (const QString &path : paths) {
        Result<PreparedFile> prepared = prepareFileAtomic(path, "new");
        QVERIFY(prepared.ok);
        files.push_back(std::move(prepared.value));
    }
    setFileStepHook([&](const char *step, const QString &path) {
        if (qstrcmp(step, "rename") == 0 && path == paths[1] && !QFileInfo(path).isDir()) {
            QFile::remove(path);
            QDir().mkdir(path);
        }
    });
    const FileResult r = commitAll(files, 100);
    setFileStepHook({});
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains("2.pem: is not a regular file"), qPrintable(r.error));
    files.clear();
    QCOMPARE(readAll(paths[0]), there ? QByteArray("old") : QByteArray());
    QCOMPARE(QFileInfo::exists(paths[0]), there);
    QCOMPARE(readAll(paths[2]), there ? QByteArray("old") : QByteArray());
    QCOMPARE(filesBelow(tmp.path()),
             there ? QStringList({paths[0], paths[1], paths[2]}) : QStringList({paths[1]}));
}

void TestFileRaces::boundedReads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("regularOnly");
    QTest::addColumn<QString>("message");
    // Says it has 0 bytes and gives more: read only up to the limit. (Not through
    // /proc/self, a link.)
    QTest::newRow("file that says 0 bytes")
        << QStringLiteral("/proc/%1/maps").arg(QCoreApplication::applicationPid()) << true
        << "the file said it has 0 bytes, then gave more than the limit of 64 bytes";
    QTest::newRow("device that never ends")
        << "/dev/zero" << false << "is a device or pipe that gives more than the limit of 64 bytes";
    QTest::newRow("device, for the file reader") << "/dev/zero" << true << "is not a regular file";
}

void TestFileRaces::boundedReads()
{
    QFETCH(QString, path);
    QFETCH(bool, regularOnly);
    QFETCH(QString, message);
    if (!QFileInfo::exists(path))
        QSKIP("not on this system");
    Result<QByteArray> read;
    if (regularOnly) {
        read = readFileBounded(path, 64);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        read = readOpenFileBounded(file, 64);
    }
    QVERIFY(!read.ok);
    QVERIFY2(read.error.contains(message), qPrintable(read.error));
    QVERIFY(read.value.isEmpty());
}

void TestFileRaces::readNeverFollowsALinkPlacedMeanwhile_data()
{
    QTest::addColumn<QString>("linked");
    QTest::newRow("the file") << "conf/ParGen.xml";
    QTest::newRow("its folder") << "conf";
}

// A link put in place after the reader looked at the path and before it opened the
// file: the foreign file is never read.
void TestFileRaces::readNeverFollowsALinkPlacedMeanwhile()
{
    QFETCH(QString, linked);
    QTemporaryDir tmp;
    QVERIFY(QDir().mkpath(tmp.filePath("conf")) && QDir().mkpath(tmp.filePath("foreign")));
    QVERIFY(writeFileAtomic(tmp.filePath("conf/ParGen.xml"), "own").ok);
    QVERIFY(writeFileAtomic(tmp.filePath("foreign/ParGen.xml"), "foreign").ok);
    const QString real = tmp.filePath(linked);
    const QString target = tmp.filePath(linked == u"conf" ? "foreign" : "foreign/ParGen.xml");
    setFileStepHook([&](const char *step, const QString &path) {
        if (qstrcmp(step, "open") == 0 && path.endsWith("ParGen.xml")) {
            QDir().rename(real, real + ".aside");
            QFile::link(target, real);
        }
    });
    const Result<QByteArray> read = readFileBounded(tmp.filePath("conf/ParGen.xml"), 64);
    setFileStepHook({});
    QVERIFY(!read.ok);
    QVERIFY2(read.error.contains(QDir::toNativeSeparators(real) + ": is a symbolic link"),
             qPrintable(read.error));
    QVERIFY(read.value.isEmpty());
}

void TestFileRaces::madeInTheFolderAsOpened_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("swapped");
    QTest::newRow("lock, its configuration") << "lock"
                                             << "PROJECTS/Conf";
    QTest::newRow("create, PROJECTS") << "create"
                                      << "PROJECTS";
    QTest::newRow("duplicate, PROJECTS") << "duplicate"
                                         << "PROJECTS";
    QTest::newRow("duplicate, its source") << "duplicate"
                                           << "PROJECTS/Conf";
}

// The folder is swapped for a link to another place just after the tool opened it
// and before it makes something in it (the lock file, a new configuration): nothing
// lands in the other place.
void TestFileRaces::madeInTheFolderAsOpened()
{
    QFETCH(QString, operation);
    QFETCH(QString, swapped);
    QTemporaryDir tmp;
    Workspace ws;
    Init_Workspace(ws, tmp.filePath("app"));
    QCOMPARE(Create_Configuration(ws, "Conf"), CreateOutcome::Created);
    QVERIFY(Save_ParGen(ws.ParGenFile, defaultParGen()).ok);
    CompiledImages images;
    QVERIFY(Compile_Images(ws, images).ok && QDir(ws.binDir()).removeRecursively());
    // Another configuration's file there, for a reader that follows the link to read.
    QVERIFY(QDir().mkpath(tmp.filePath("elsewhere")));
    QVERIFY(Save_ParGen(tmp.filePath("elsewhere/ParGen.xml"), defaultParGen()).ok);
    const QStringList before = filesBelow(tmp.filePath("elsewhere"));
    const QString real = ws.AppDir + '/' + swapped;
    bool done = false;
    QStringList intruded; // seen in the other place at a later step
    auto look = [&] {
        for (const QString &path : filesBelow(tmp.filePath("elsewhere")))
            if (!before.contains(path))
                intruded += path;
    };
    setFileStepHook([&](const char *, const QString &path) {
        if (done)
            look();
        if (!done && path.startsWith(real + '/')) {
            done = true;
            QDir().rename(real, tmp.filePath("moved"));
            QFile::link(tmp.filePath("elsewhere"), real);
        }
    });
    ConfigurationLock lock;
    Workspace made = ws;
    if (operation == u"lock")
        QVERIFY(lock.acquire(ws.ProjectDir).ok);
    else if (operation == u"create")
        QCOMPARE(Create_Configuration(made, "New"), CreateOutcome::Created);
    else if (operation == u"compile")
        (void)Write_Images(ws, images);
    else
        (void)duplicateConfiguration(ws, ws.ProjectDir, "New");
    setFileStepHook({});
    QVERIFY(done);
    look();
    QCOMPARE(intruded, QStringList());
    // What was made is in the folder as it was opened, whole or not at all.
    for (const QString &entry :
         QDir(tmp.filePath("moved")).entryList(QDir::Hidden | QDir::NoDotAndDotDot | QDir::AllEntries))
        QVERIFY2(!isTemporaryFolderName(entry), qPrintable(entry));
}

void TestFileRaces::lockNamesItsHolder()
{
    QTemporaryDir tmp;
    ConfigurationLock first;
    QVERIFY(first.acquire(tmp.path()).ok);
    QCOMPARE(modeOf(tmp.filePath(ConfigurationLock::fileName())), mode_t(0600));
    ConfigurationLock second;
    const FileResult waited = second.acquire(tmp.path(), 50);
    QVERIFY(!waited.ok);
    QVERIFY2(
        waited.error.contains(QStringLiteral("being changed by another process"))
            && waited.error.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())),
        qPrintable(waited.error));
    first.release();
    QVERIFY(second.acquire(tmp.path(), 0).ok);
    QVERIFY(!withConfigurationLock(QString(), [] { return FileResult::success(); }).ok);
}

// Under a permissive umask: the folders the tool makes are its user's alone, and
// every file of a configuration folder is owner-only, as its secrets need.
void TestFileRaces::ownerOnlyFoldersAndFiles()
{
    QTemporaryDir tmp;
    const mode_t saved = ::umask(0);
    Workspace ws;
    Init_Workspace(ws, tmp.filePath("data/configurator"));
    const bool created = Create_Configuration(ws, "Conf") == CreateOutcome::Created;
    CompiledImages images;
    const bool written = Save_ParGen(ws.ParGenFile, defaultParGen()).ok
                         && saveVariableList(ws.IEC61850VariablesFile, {}).ok
                         && compileAndWriteImages(ws, images).ok;
    const bool exported = writeFileAtomic(tmp.filePath("export.csv"), "x").ok;
    ::umask(saved);
    QVERIFY(created && written && exported);
    for (const QString &dir : {tmp.filePath("data"), ws.AppDir, ws.ProjectsDir, ws.MasterDir, ws.LanguageDir,
                               ws.ProjectDir, ws.binDir()})
        QVERIFY2(modeOf(dir) == 0700, qPrintable(dir + QStringLiteral(": %1").arg(modeOf(dir), 0, 8)));
    for (const QString &file : filesBelow(ws.ProjectDir))
        if (QFileInfo(file).isFile())
            QVERIFY2(modeOf(file) == 0600, qPrintable(file + QStringLiteral(": %1").arg(modeOf(file), 0, 8)));
    // A file the user exports follows the umask, as any file the user makes.
    QCOMPARE(modeOf(tmp.filePath("export.csv")), mode_t(0666));
}

QTEST_GUILESS_MAIN(TestFileRaces)
#include "tst_file_races.moc"
