#pragma once

#include "CliFixture.h"
#include "FakeUpdater.h"

#include "update/Update.h"

#include <QSet>

// A tool folder with a fake updater, the firmware image and these configurations:
// "Plant" passes every check and its server listens at 127.0.0.1; "Warn" has a lint
// warning; "Broken" fails validation; "Spelled" is "Plant" with its server address
// written "+127.000. 0.0001".
void writeFleetWorkspace(const TempWorkspace &tmp, const QByteArray &updaterBody = "exit 0");

// Answers every host at once, but those that cannot be reached: the echo of an
// unreachable one cannot be sent, a silent one's times out (on clock, when set).
class HostEcho : public EchoClient
{
public:
    QSet<QString> unreachable;
    QSet<QString> silent;
    UpdateClock *clock = nullptr;
    QStringList hosts;
    EchoReply echo(const QString &host, const QByteArray &payload, int timeoutMs) override;
};
