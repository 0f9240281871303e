#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh tool folder for one test; removed afterwards.
class TempWorkspace
{
public:
    TempWorkspace();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const;
    // Writes bytes at a path relative to the folder, creating parent folders.
    void write(const QString &relative, const QByteArray &bytes) const;
    QByteArray read(const QString &relative) const;
    // Creates PROJECTS/name (with bin) and returns its path.
    QString makeConfiguration(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

struct CliResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs an executable with these arguments, without a display.
CliResult runExecutable(const QString &path, const QStringList &args, int timeoutMs = 60000);
// The same with input on standard input and the environment's "NAME=value" settings added.
CliResult runExecutableWith(const QString &path, const QStringList &args, const QByteArray &input,
                            const QStringList &environment, int timeoutMs = 60000);
// Runs the command tool, configurator-cli, with these arguments, without a display.
CliResult runConfigurator(const QStringList &args, int timeoutMs = 60000);
