/*
 * Gives a test its own folder and runs programs as child processes, collecting exit code, output
 * and errors in a CliResult. The shorter run functions all end in runExecutableWith, which alone
 * starts the process. A run that gives no exit code of its own leaves exitCode at -1 and puts the
 * reason in err, so a test that prints err shows what happened.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

namespace {

// The tool makes its folders and files its user's alone; so do the fixtures, or every command
// would first report closing them.
void makeOwnerOnlyFolders(const QString &root, const QString &folder)
{
    QDir().mkpath(folder);
    // Climbs from the folder towards the root and stops before the root itself: for PROJECTS/A/bin
    // it sets bin, A and PROJECTS. The slash after root keeps a neighbour whose name merely begins
    // like the root's from matching.
    for (QString p = QDir::cleanPath(folder); p.startsWith(root + u'/'); p = QFileInfo(p).path())
        QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

TempWorkspace::TempWorkspace()
{
    QVERIFY(m_dir.isValid());
}

QString TempWorkspace::filePath(const QString &relative) const
{
    return m_dir.filePath(relative);
}

void TempWorkspace::write(const QString &relative, const QByteArray &bytes) const
{
    const QString path = filePath(relative);
    makeOwnerOnlyFolders(m_dir.path(), QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed check records the failure and returns from this function only; the calling test
    // runs on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray TempWorkspace::read(const QString &relative) const
{
    QFile f(filePath(relative));
    // A file that cannot be opened gives a null array, an empty file one of size 0, so isEmpty
    // does not tell them apart.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

QString TempWorkspace::makeConfiguration(const QString &name) const
{
    const QString dir = filePath(QStringLiteral("PROJECTS/") + name);
    makeOwnerOnlyFolders(m_dir.path(), dir + QStringLiteral("/bin"));
    return dir;
}

CliResult runExecutable(const QString &path, const QStringList &args, int timeoutMs)
{
    return runExecutableWith(path, args, {}, {}, timeoutMs);
}

// A child the system could not start says nothing of the tool (Wine refuses a process now
// and then under load): it is started again. A child that did not end, or crashed, says so
// on its standard error.
CliResult runExecutableWith(const QString &path, const QStringList &args, const QByteArray &input,
                            const QStringList &environment, int timeoutMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Only the first '=' separates name and value: "A=b=c" sets A to "b=c". These settings come
    // after the removals, so a test can bring back a display variable.
    for (const QString &setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    CliResult r;
    // Each attempt needs a fresh QProcess; the third failure to start is final. The time-out holds
    // for starting and for finishing separately, so a call can take longer than timeoutMs.
    for (int attempt = 1;; ++attempt) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(path, args);
        if (!p.waitForStarted(timeoutMs)) {
            if (attempt < 3)
                continue;
            r.err = "could not start " + path.toUtf8() + ": " + p.errorString().toUtf8();
            return r;
        }
        p.write(input);
        // Without this a child that reads its standard input to the end would wait until the
        // time-out, even when input is empty.
        p.closeWriteChannel();
        if (!p.waitForFinished(timeoutMs)) {
            p.kill();
            // Waits for the killed child to be gone, since destroying a QProcess that still runs
            // kills it with a warning.
            p.waitForFinished();
            r.err = path.toUtf8() + " did not end within " + QByteArray::number(timeoutMs) + " ms";
            return r;
        }
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        if (p.exitStatus() == QProcess::NormalExit) {
            r.exitCode = p.exitCode();
            return r;
        }
        r.err.prepend(path.toUtf8() + " crashed (0x" + QByteArray::number(uint(p.exitCode()), 16) + "): ");
        return r;
    }
}

CliResult runConfigurator(const QStringList &args, int timeoutMs)
{
    return runExecutable(QStringLiteral(CONFIGURATOR_CLI_EXE), args, timeoutMs);
}
