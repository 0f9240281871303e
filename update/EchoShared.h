#pragma once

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
