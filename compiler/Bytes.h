#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Little-endian stores into an image buffer; the buffer grows when the
// position lies beyond its end, so a write never runs off the buffer.
void putLe16(QByteArray &buffer, int position, quint16 value);
void putLe32(QByteArray &buffer, int position, quint32 value);
void putBytes(QByteArray &buffer, int position, const QByteArray &bytes);
void putZeros(QByteArray &buffer, int position, int count);
// Low 8 bits of each UTF-16 code unit, as the device stores most names.
void putLow8(QByteArray &buffer, int position, const QString &text, int maxChars);
