#pragma once

#include <QByteArray>
#include <QStringList>
#include <QString>

// Writes a stand-in for the updater program (a /bin/sh script; on Windows a compiled
// stand-in that understands exit, sleep, touch and "[ -f FILE ] ||") at
// updaterProgramPath(appDir). Each run first appends one line "ran <argument
// count>" to fakeUpdaterLog(appDir), then runs body; the default body ends at once
// with exit code 0. Examples of body: "exit 3", "sleep 1; touch \"$0.done\"".
QString installFakeUpdater(const QString &appDir, const QByteArray &body = "exit 0");

QString fakeUpdaterLog(const QString &appDir);
// The log's lines; empty when the updater never ran.
QStringList fakeUpdaterRuns(const QString &appDir);

// A body that first keeps a copy of the run's job file as jobs/<run>.xml in appDir
// (runs counted from 1), then runs then.
QByteArray keepingJobFile(const QString &appDir, const QByteArray &then = "exit 0");
// The kept job files, in run order.
QList<QByteArray> fakeUpdaterJobs(const QString &appDir);
// A body that ends with code when the run's job file names address, and with 0 otherwise;
// with once, only the first such run fails.
QByteArray failingFor(const QByteArray &address, int code, bool once = false);
