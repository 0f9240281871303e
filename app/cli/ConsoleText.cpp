/*
 * Decodes written UTF-8 piecewise and passes the text on; a write that completes no character
 * still reports success.
 */
#include "app/cli/ConsoleText.h"

Utf16Device::Utf16Device(std::function<bool(const QString &)> sink) : m_sink(std::move(sink))
{
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 Utf16Device::writeData(const char *data, qint64 size)
{
    const QString text = m_decoder.decode(QByteArrayView(data, size));
    if (!text.isEmpty() && !m_sink(text))
        return -1;
    return size;
}
