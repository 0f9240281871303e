/*
 * Sets up the program that runs in the updater's place and reads back what its runs left behind.
 * The log in the application folder ties the parts together: a run adds its line before the body
 * starts, and the number of lines then names the copy of the job file, which fakeUpdaterJobs reads
 * back in the same order.
 */
#include "FakeUpdater.h"

#include "update/Update.h"

#include <QFile>
#include <QStringList>

QString fakeUpdaterLog(const QString &appDir)
{
    return appDir + QStringLiteral("/updater.log");
}

QString installFakeUpdater(const QString &appDir, const QByteArray &body)
{
    const QString path = updaterProgramPath(appDir);
#ifdef Q_OS_WIN
    // No shell runs a script here: a compiled stand-in does what its .body file says.
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(FAKE_UPDATER_EXE), path))
        qWarning("fake updater not copied to %s", qPrintable(path));
    QFile f(path + QStringLiteral(".body"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qWarning("fake updater not written: %s", qPrintable(f.errorString()));
    f.write(fakeUpdaterLog(appDir).toUtf8() + '\n' + body + '\n');
    return path;
#else
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qWarning("fake updater not written: %s", qPrintable(f.errorString()));
        return path;
    }
    // The log path stands in single quotes, so appDir must not contain one. A run with two
    // arguments logs "ran 2".
    f.write("#!/bin/sh\necho \"ran $#\" >> '" + fakeUpdaterLog(appDir).toUtf8() + "'\n" + body + "\n");
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
#endif
}

QStringList fakeUpdaterRuns(const QString &appDir)
{
    QFile f(fakeUpdaterLog(appDir));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the one after the last newline, so the list size is the number of
    // runs.
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray keepingJobFile(const QString &appDir, const QByteArray &then)
{
    const QByteArray dir = appDir.toUtf8();
#ifdef Q_OS_WIN
    return "keepjob '" + jobFilePath(appDir).toUtf8() + "' '" + dir + "/jobs'; " + then;
#endif
    // The log already holds this run's line, so the first run counts 1 and writes 1.xml; tr
    // removes the padding that some wc programs print.
    return "mkdir -p '" + dir
           + "/jobs'\n"
             "cp '"
           + jobFilePath(appDir).toUtf8() + "' '" + dir + "/jobs/'$(wc -l < '"
           + fakeUpdaterLog(appDir).toUtf8() + "' | tr -d ' ').xml\n" + then;
}

QList<QByteArray> fakeUpdaterJobs(const QString &appDir)
{
    QList<QByteArray> jobs;
    // Reading stops at the first number without a file, so a gap would hide later copies.
    for (int run = 1;; ++run) {
        QFile f(appDir + QStringLiteral("/jobs/%1.xml").arg(run));
        if (!f.open(QIODevice::ReadOnly))
            return jobs;
        jobs.append(f.readAll());
    }
}

QByteArray failingFor(const QByteArray &address, int code, bool once)
{
    const QByteArray exit = "exit " + QByteArray::number(code);
#ifdef Q_OS_WIN
    return "failfor '" + address + "<' " + QByteArray::number(code) + (once ? " once" : "");
#endif
    return "case \"$(cat \"$(dirname \"$0\")/Ethernet_Update.xml\")\" in *" + address + "\\<*) "
           + (once ? "[ -e \"$0.once\" ] || { touch \"$0.once\"; " + exit + "; }" : exit) + ";; esac";
}
