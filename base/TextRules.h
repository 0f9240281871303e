#pragma once

#include <QByteArrayView>
#include <QString>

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
