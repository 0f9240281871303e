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
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray TempWorkspace::read(const QString &relative) const
{
    QFile f(filePath(relative));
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

CliResult runExecutableWith(const QString &path, const QStringList &args, const QByteArray &input,
                            const QStringList &environment, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const QString &setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.start(path, args);
    p.write(input);
    p.closeWriteChannel();
    CliResult r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

CliResult runConfigurator(const QStringList &args, int timeoutMs)
{
    return runExecutable(QStringLiteral(CONFIGURATOR_CLI_EXE), args, timeoutMs);
}
