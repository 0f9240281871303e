#pragma once

#include "net/VersionCheck.h"

#include <QByteArray>

// The function of the query's module: sends request to the server and collects
// the answer until the server closes, complete(received) holds, or a wait runs
// out. False on a failure (no connection, time-out, answer too large).
using VersionQueryFunction = bool (*)(const VersionServer &server, const QByteArray &request,
                                      bool (*complete)(const QByteArray &), QByteArray &received);
inline constexpr char VersionQuerySymbol[] = "configuratorVersionQuery";
