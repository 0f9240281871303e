#include "FileTree.h"
#include "FlushCounter.h"

#include "core/ConfigurationLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The configuration lock against what it meets on disk, other holders racing it,
// and an older version's lock on the same file.
class TestConfigurationLock : public QObject
{
    Q_OBJECT

private slots:
    void whatIsAtThePath_data();
    void whatIsAtThePath();
    void neverTwoHolders();
    void olderVersionSeesAndIsSeen();
    void takingItFlushesNothing();
};

namespace {

enum class Left { DeadHolder, Empty, LinkToFile, LinkToNowhere, Folder, Pipe };

// A holder that took the lock at path and ended without letting go; its pid.
qint64 endedHolder(const QString &path)
{
    const QByteArray name = local(path);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0600);
        ::_exit(fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? pid : 0;
}

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

} // namespace

void TestConfigurationLock::whatIsAtThePath_data()
{
    QTest::addColumn<Left>("left");
    QTest::addColumn<bool>("taken");
    // The kernel dropped a killed holder's flock: its file is no obstacle.
    QTest::newRow("file of a killed holder") << Left::DeadHolder << true;
    // Made as an older version makes it, readable by all: ours is the owner's alone.
    QTest::newRow("empty file") << Left::Empty << true;
    // Nothing is written through a link, wherever it points.
    QTest::newRow("link to a file") << Left::LinkToFile << false;
    QTest::newRow("link to nowhere") << Left::LinkToNowhere << false;
    QTest::newRow("folder") << Left::Folder << false;
    QTest::newRow("pipe") << Left::Pipe << false;
}

void TestConfigurationLock::whatIsAtThePath()
{
    QFETCH(Left, left);
    QFETCH(bool, taken);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(ConfigurationLock::fileName());
    const QString target = tmp.filePath("target");
    const QByteArray kept = "not the lock's\n";
    switch (left) {
    case Left::DeadHolder: {
        const qint64 ended = endedHolder(path);
        QVERIFY(ended != 0);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(ended) + '\n' + programName().toUtf8() + '\n'
                + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
                + QSysInfo::bootUniqueId() + "\nand a line too many\n");
        break;
    }
    case Left::Empty:
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        break;
    case Left::LinkToFile: {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(kept) == kept.size());
        f.close();
        QVERIFY(QFile::link(target, path));
        break;
    }
    case Left::LinkToNowhere:
        QVERIFY(QFile::link(target, path));
        break;
    case Left::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Left::Pipe:
        QVERIFY(::mkfifo(local(path).constData(), 0600) == 0);
        break;
    }

    ConfigurationLock lock;
    const FileResult r = lock.acquire(tmp.path(), 0);
    QCOMPARE(r.ok, taken);
    QCOMPARE(lock.held(), taken);
    if (taken) {
        qint64 pid = 0;
        QString host, app;
        QVERIFY(QLockFile(path).getLockInfo(&pid, &host, &app));
        QCOMPARE(pid, QCoreApplication::applicationPid());
        QVERIFY(!readAll(path).contains("too many"));
        struct stat st = {};
        QVERIFY(::lstat(local(path).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        lock.release();
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    QVERIFY2(r.error.contains(QStringLiteral("cannot create the lock file")), qPrintable(r.error));
    QVERIFY(QFileInfo(path).isSymLink() || QFileInfo::exists(path));
    if (left == Left::LinkToFile)
        QCOMPARE(readAll(target), kept);
    if (left == Left::LinkToNowhere)
        QVERIFY(!QFileInfo::exists(target));
}

// A holder lets go (removes the file, then closes) while a waiter has opened the
// file and not yet locked it: the waiter must not hold the removed file while a
// third holder creates a new one.
void TestConfigurationLock::neverTwoHolders()
{
    QTemporaryDir tmp;
    std::atomic<int> holders{0}, most{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int round = 0; round < 300; ++round) {
                ConfigurationLock lock;
                if (!lock.acquire(tmp.path()).ok) {
                    ++failed;
                    continue;
                }
                const int now = ++holders;
                int seen = most;
                while (now > seen && !most.compare_exchange_weak(seen, now)) {}
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                --holders;
            }
        });
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(failed.load(), 0);
    QCOMPARE(most.load(), 1);
    QVERIFY(!QFileInfo::exists(tmp.filePath(ConfigurationLock::fileName())));
}

// A running older version locks the same file with QLockFile: each waits for the
// other and names it.
void TestConfigurationLock::olderVersionSeesAndIsSeen()
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(ConfigurationLock::fileName());
    ConfigurationLock ours;
    QVERIFY(ours.acquire(tmp.path()).ok);
    QLockFile older(path);
    older.setStaleLockTime(0);
    QVERIFY(!older.tryLock(20));
    QCOMPARE(older.error(), QLockFile::LockFailedError);
    qint64 pid = 0;
    QString host, app;
    QVERIFY(older.getLockInfo(&pid, &host, &app));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    QCOMPARE(app, programName());
    QCOMPARE(host, QSysInfo::machineHostName());

    ours.release();
    QVERIFY(older.tryLock(0));
    ConfigurationLock waiting;
    const FileResult busy = waiting.acquire(tmp.path(), 20);
    QVERIFY(!busy.ok);
    QVERIFY2(busy.error.contains(QStringLiteral("%1, process %2").arg(programName()).arg(pid)),
             qPrintable(busy.error));
    older.unlock();
    QVERIFY(waiting.acquire(tmp.path(), 0).ok);
}

// A lock needs no durability: it means something only while its holder runs.
void TestConfigurationLock::takingItFlushesNothing()
{
    QTemporaryDir tmp;
    g_flushes = 0;
    {
        QLockFile counted(tmp.filePath("counted.lock"));
        QVERIFY(counted.tryLock(0));
    }
    if (g_flushes == 0)
        QSKIP("flushes cannot be counted on this system");
    g_flushes = 0;
    ConfigurationLock lock;
    QVERIFY(lock.acquire(tmp.path()).ok);
    lock.release();
    QCOMPARE(g_flushes.load(), 0);
}

QTEST_GUILESS_MAIN(TestConfigurationLock)
#include "tst_configuration_lock.moc"
