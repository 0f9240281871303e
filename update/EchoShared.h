#pragma once

#include "base/TerminalText.h"
#include "update/Update.h"

// What the echo clients of both systems share.

// The answer when no request could be sent.
inline EchoReply echoNotSent(const QString &why)
{
    EchoReply r;
    r.sent = false;
    r.error = why;
    return r;
}

// The answer for a host that is no numeric IPv4 address, quoted one short line at most.
inline EchoReply echoNotNumeric(const QString &host)
{
    return echoNotSent(QStringLiteral("Not a numeric IPv4 address: %1").arg(quotedInput(host)));
}

// The host's bytes for the system's numeric IPv4 parser; empty when they cannot be one
// (not Latin-1, or an embedded NUL that would cut the text short). A typo must never
// wait on a name lookup.
inline QByteArray numericHostText(const QString &host)
{
    const QByteArray text = host.toLatin1();
    if (QString::fromLatin1(text) != host || text.contains('\0'))
        return {};
    return text;
}
