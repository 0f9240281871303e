#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Characters of code 32 and below removed at both ends, nothing else: a no-break
// space or an ideographic space is part of the text.
QString trimLow(const QString &text);
QStringView trimLow(QStringView text);
bool isBlankLow(const QString &text);

// True for a code point that XML 1.0 cannot hold at all: controls other than
// TAB, LF and CR, U+FFFE, U+FFFF and lone surrogates.
bool isXmlForbidden(char32_t c);
// The text with every such character (and every unpaired surrogate) dropped.
QString withoutXmlForbidden(const QString &text);
bool hasXmlForbidden(const QString &text);

// UTF-8 as text with a leading U+FEFF kept: inside a document or an image it is a
// character like any other, not a byte-order mark (QString::fromUtf8 would drop it).
QString decodeUtf8(QByteArrayView utf8);

// A configuration value read as a whole decimal number, blanks around allowed ("+3" and
// "0002" included); value is left as it is when the text is no such number.
bool readInteger(const QString &text, qint32 &value);
// An octet of an address (IP, mask, gateway, DNS) as the images store it: the low 8 bits
// of the text read as a whole decimal number; nothing when it is not one.
std::optional<quint8> addressOctet(const QString &text);

// A numeric dotted IPv4 address, four decimal parts 0..255 without blanks.
bool parseIpv4(const QString &text, quint32 *value = nullptr);
QString ipv4Text(quint32 address);

// The subnet a device is configured on.
struct Ipv4Network
{
    quint32 address = 0; // its network address
    int prefix = 0;
};
// The subnet of an address and a mask; nothing when the mask is not contiguous ones, or
// leaves no network and broadcast address of their own (/31 and /32).
std::optional<Ipv4Network> ipv4Network(quint32 address, quint32 mask);

// Why a device cannot be reached at this text (empty when it can): the text is not a
// numeric IPv4 address, or it is no unicast host's (0.0.0.0/8, multicast, 240.0.0.0/4,
// the limited broadcast), or it is the network or broadcast address of the device's subnet.
QString deviceAddressError(const QString &text, std::optional<Ipv4Network> subnet = std::nullopt);

// Below zero when a sorts before b as people read names: case aside, a run of digits by
// its value ("plant2" before "plant10"); the same in every locale.
int compareAsRead(QStringView a, QStringView b);
