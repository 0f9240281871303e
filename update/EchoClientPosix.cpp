#include "update/EchoShared.h"

#include "core/CoreTexts.h"
#include "text/Message.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)

#include <QDeadlineTimer>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const unsigned char kEchoRequest = 8;
const unsigned char kEchoReply = 0;
const int kHeaderSize = 8;

QString systemReason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// Owns the descriptor, so each return from echo() closes it. raw tells readReply() that an IP
// header comes before the ICMP message.
struct Socket
{
    int fd = -1;
    bool raw = false;
    ~Socket()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// A datagram ICMP socket needs our group in net.ipv4.ping_group_range; a raw one
// needs root or CAP_NET_RAW.
bool openSocket(Socket &s, QString *why)
{
    s.fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (s.fd < 0) {
        const int datagramError = errno;
        s.fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        if (s.fd < 0) {
            if (why)
                *why = tx(CoreText::NoIcmpSocket, {systemReason(datagramError), systemReason(errno)});
            return false;
        }
        s.raw = true;
    }
    ::fcntl(s.fd, F_SETFD, FD_CLOEXEC);
    return true;
}

// inet_pton takes dotted decimal only, so "localhost" is refused here before a socket is opened.
bool parseAddress(const QString &host, in_addr *addr)
{
    const QByteArray text = numericHostText(host);
    return !text.isEmpty() && ::inet_pton(AF_INET, text.constData(), addr) == 1;
}

quint16 readBig16(const unsigned char *p)
{
    return quint16((p[0] << 8) | p[1]);
}

void writeBig16(unsigned char *p, quint16 v)
{
    p[0] = uchar(v >> 8);
    p[1] = uchar(v);
}

// Adds up big-endian 16-bit words, folds the carries back in and returns the complement. A sum of
// 0x2A3F1 folds to 0xA3F1 + 2 = 0xA3F3, which gives 0x5C0C.
quint16 internetChecksum(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    quint32 sum = 0;
    qsizetype i = 0;
    for (; i + 1 < bytes.size(); i += 2)
        sum += readBig16(p + i);
    // An odd last byte counts as the high half of a word padded with zero.
    if (i < bytes.size())
        sum += quint32(p[i]) << 8;
    // One fold can carry again: 0x1FFFF becomes 0x10000, and only the second pass gives 1.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return quint16(~sum);
}

QByteArray echoRequest(quint16 id, quint16 sequence, const QByteArray &payload)
{
    QByteArray packet(kHeaderSize, '\0');
    packet += payload;
    auto *p = reinterpret_cast<unsigned char *>(packet.data());
    p[0] = kEchoRequest;
    writeBig16(p + 4, id);
    writeBig16(p + 6, sequence);
    // Comes last, because the sum covers the identifier, sequence and payload and must be taken
    // while its own field is still zero.
    writeBig16(p + 2, internetChecksum(packet));
    return packet;
}

class SystemEchoClient : public EchoClient
{
public:
    EchoReply echo(const QString &host, const QByteArray &payload, int timeoutMs) override;

private:
    bool readReply(const Socket &s, const in_addr &from, quint16 sequence, QByteArray *data) const;

    quint16 m_id = quint16(QRandomGenerator::global()->generate());
    quint16 m_sequence = 0;
};

EchoReply SystemEchoClient::echo(const QString &host, const QByteArray &payload, int timeoutMs)
{
    in_addr addr{};
    if (!parseAddress(host, &addr))
        return echoNotNumeric(host);
    Socket s;
    QString why;
    if (!openSocket(s, &why))
        return echoNotSent(why);

    const quint16 sequence = ++m_sequence;
    const QByteArray packet = echoRequest(m_id, sequence, payload);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = addr;
    if (::sendto(s.fd, packet.constData(), size_t(packet.size()), 0, reinterpret_cast<const sockaddr *>(&to),
                 sizeof to)
        < 0)
        return echoNotSent(tx(CoreText::EchoNotSent, {host, systemReason(errno)}));

    EchoReply reply;
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return reply;
        pollfd p{s.fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(qMin<qint64>(left, 10)));
        if (ready > 0 && readReply(s, addr, sequence, &reply.data))
            return reply;
        if (ready < 0 && errno != EINTR)
            return reply;
        if (whileWaiting)
            whileWaiting();
    }
}

// Only the echo reply to this request counts; a raw socket also sees every
// other ICMP message of the host, our own request on loopback included.
bool SystemEchoClient::readReply(const Socket &s, const in_addr &from, quint16 sequence,
                                 QByteArray *data) const
{
    unsigned char buffer[2048];
    sockaddr_in source{};
    socklen_t sourceSize = sizeof source;
    // poll() can report a socket as readable when nothing can be read after all; MSG_DONTWAIT
    // keeps that from blocking past the deadline.
    const ssize_t n = ::recvfrom(s.fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr *>(&source), &sourceSize);
    if (n <= 0 || source.sin_addr.s_addr != from.s_addr)
        return false;
    const unsigned char *icmp = buffer;
    ssize_t size = n;
    if (s.raw) {
        // The low four bits give the IP header's length in 32-bit words: 5 means 20 bytes, so 52
        // bytes received leave 32 of ICMP.
        const int ipHeader = (buffer[0] & 0x0f) * 4;
        icmp += ipHeader;
        size -= ipHeader;
    }
    // The size is tested first, since the fields read after it lie within the 8-byte header. A
    // reply of exactly 8 bytes passes and yields empty data.
    if (size < kHeaderSize || icmp[0] != kEchoReply || readBig16(icmp + 6) != sequence)
        return false;
    // A datagram socket's identifier is the kernel's, which filters on it already.
    if (s.raw && readBig16(icmp + 4) != m_id)
        return false;
    *data = QByteArray(reinterpret_cast<const char *>(icmp) + kHeaderSize, size - kHeaderSize);
    return true;
}

} // namespace

Result<> systemEchoAvailable()
{
    Socket s;
    QString why;
    return openSocket(s, &why) ? Result<>::success() : Result<>::failure(why);
}

std::unique_ptr<EchoClient> createSystemEchoClient()
{
    return std::make_unique<SystemEchoClient>();
}

#else

namespace {
constexpr int kUnsupported = CoreText::EchoUnsupported;

class UnsupportedEchoClient : public EchoClient
{
public:
    EchoReply echo(const QString &, const QByteArray &, int) override
    {
        return echoNotSent(tx(kUnsupported));
    }
};
} // namespace

Result<> systemEchoAvailable()
{
    return Result<>::failure(tx(kUnsupported));
}

std::unique_ptr<EchoClient> createSystemEchoClient()
{
    return std::make_unique<UnsupportedEchoClient>();
}

#endif
