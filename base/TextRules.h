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
