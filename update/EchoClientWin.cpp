#include "update/EchoShared.h"

#include "core/CoreTexts.h"
#include "text/Message.h"

#include <QDeadlineTimer>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <icmpapi.h>

namespace {

QString systemReason(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString reason = n ? QString::fromWCharArray(text, int(n)).trimmed()
                       : tx(BaseText::SystemError, {QString::number(code)});
    LocalFree(text);
    return reason;
}

bool parseAddress(const QString &host, IN_ADDR *addr)
{
    const QByteArray text = numericHostText(host);
    return !text.isEmpty() && ::inet_pton(AF_INET, text.constData(), addr) == 1;
}

struct IcmpHandle
{
    HANDLE h = IcmpCreateFile();
    ~IcmpHandle()
    {
        if (h != INVALID_HANDLE_VALUE)
            IcmpCloseHandle(h);
    }
};

// The event is manual-reset and starts unset. CreateEventW reports failure as null, IcmpCreateFile
// as INVALID_HANDLE_VALUE, hence the different tests in the two destructors.
struct Event
{
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ~Event()
    {
        if (h)
            CloseHandle(h);
    }
};

// The system matches replies to the request it sent; a reply counts only when it
// comes from the address asked and reports success.
QByteArray replyData(const QByteArray &buffer, const IN_ADDR &from)
{
    // A buffer filled by an asynchronous request has to go through IcmpParseReplies before it can
    // be read as ICMP_ECHO_REPLY; 0 means that it holds no reply.
    if (IcmpParseReplies(const_cast<char *>(buffer.constData()), DWORD(buffer.size())) == 0)
        return {};
    const auto *reply = reinterpret_cast<const ICMP_ECHO_REPLY *>(buffer.constData());
    if (reply->Status != IP_SUCCESS || reply->Address != from.S_un.S_addr)
        return {};
    return QByteArray(static_cast<const char *>(reply->Data), reply->DataSize);
}

class SystemEchoClient : public EchoClient
{
public:
    EchoReply echo(const QString &host, const QByteArray &payload, int timeoutMs) override;
};

// Sent without blocking, so that the window keeps painting while it waits, as on Linux.
EchoReply SystemEchoClient::echo(const QString &host, const QByteArray &payload, int timeoutMs)
{
    IN_ADDR addr{};
    if (!parseAddress(host, &addr))
        return echoNotNumeric(host);
    IcmpHandle icmp;
    Event done;
    if (icmp.h == INVALID_HANDLE_VALUE || !done.h)
        return echoNotSent(tx(CoreText::NoIcmpHandle, {systemReason(GetLastError())}));

    const int limit = qMax(0, timeoutMs);
    QByteArray buffer(int(sizeof(ICMP_ECHO_REPLY)) + payload.size() + 8 + 64, '\0');
    const DWORD sent = IcmpSendEcho2(icmp.h, done.h, nullptr, nullptr, addr.S_un.S_addr,
                                     const_cast<char *>(payload.constData()), WORD(payload.size()), nullptr,
                                     buffer.data(), DWORD(buffer.size()), DWORD(qMax(1, limit)));
    if (sent == 0 && GetLastError() != ERROR_IO_PENDING)
        return echoNotSent(tx(CoreText::EchoNotSent, {host, systemReason(GetLastError())}));

    EchoReply reply;
    const QDeadlineTimer deadline(limit);
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (WaitForSingleObject(done.h, DWORD(qBound(qint64(0), left, qint64(10)))) == WAIT_OBJECT_0) {
            reply.data = replyData(buffer, addr);
            return reply;
        }
        // Closing the handle (on return) cancels the request before the buffer goes.
        if (left <= 0)
            return reply;
        if (whileWaiting)
            whileWaiting();
    }
}

} // namespace

Result<> systemEchoAvailable()
{
    const IcmpHandle icmp;
    if (icmp.h != INVALID_HANDLE_VALUE)
        return Result<>::success();
    return Result<>::failure(tx(CoreText::NoIcmpHandle, {systemReason(GetLastError())}));
}

std::unique_ptr<EchoClient> createSystemEchoClient()
{
    return std::make_unique<SystemEchoClient>();
}
