#pragma once

#include "base/BuildConstants.h"

#include <QString>

// Where the version query goes and how long it may take; tests point it at a
// local server and shorten the waits.
struct VersionServer
{
    QString host = Build::MakerHost;
    quint16 port = 80;
    int connectTimeoutMs = 5000;
    int readTimeoutMs = 5000;
    // A larger answer is treated as a failure.
    qint64 maxAnswerBytes = 16384;
    // The file of the module that sends the query; empty: the one installed with the tool.
    QString queryModule;
};

// "1.003" -> 1003; the text behind the first blank is taken ("VER. 1.004");
// -1 when it is not a version.
int Conv_Version(const QString &s);

// True when the server's answer names a newer version than localVersion.
bool isNewerVersion(const QString &answer, const QString &localVersion = Build::SoftwareVersion);

// Sends the version query and returns the answer's body; empty on any failure
// (no connection, time-out, error status, answer too large). Blocks the
// caller; the event loop keeps repainting but takes no user input meanwhile.
QString fetchVersionAnswer(const VersionServer &server);

// The exact bytes of the version query sent to the server.
QByteArray versionRequest(const VersionServer &server);

bool Check_Version(const VersionServer &server = {});

// The maker's download page for this device.
QString downloadPageUrl(const VersionServer &server = {});
