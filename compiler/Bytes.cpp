#include "compiler/Bytes.h"

#include <algorithm>

namespace {

void ensureSize(QByteArray &buffer, qsizetype end)
{
    if (buffer.size() < end)
        buffer.resize(end, '\0');
}

} // namespace

void putLe16(QByteArray &buffer, int position, quint16 value)
{
    ensureSize(buffer, position + 2);
    buffer[position] = char(value & 0xFF);
    buffer[position + 1] = char(value >> 8);
}

void putLe32(QByteArray &buffer, int position, quint32 value)
{
    ensureSize(buffer, position + 4);
    for (int i = 0; i < 4; ++i)
        buffer[position + i] = char((value >> (8 * i)) & 0xFF);
}

void putBytes(QByteArray &buffer, int position, const QByteArray &bytes)
{
    ensureSize(buffer, position + bytes.size());
    std::copy(bytes.cbegin(), bytes.cend(), buffer.begin() + position);
}

void putZeros(QByteArray &buffer, int position, int count)
{
    ensureSize(buffer, position + count);
    std::fill_n(buffer.begin() + position, count, '\0');
}

void putLow8(QByteArray &buffer, int position, const QString &text, int maxChars)
{
    // Cuts the text at maxChars and adds no terminator; é (U+00E9) becomes the single byte E9.
    const qsizetype n = qMin<qsizetype>(text.size(), maxChars);
    ensureSize(buffer, position + n);
    for (qsizetype i = 0; i < n; ++i)
        buffer[position + i] = char(text[i].unicode() & 0xFF);
}
