#pragma once

#include <QIODevice>
#include <QStringDecoder>

#include <functional>

// A device that hands what is written, UTF-8, on as whole UTF-16 strings: a console that is
// given bytes one at a time shows every character beyond ASCII as two or three wrong ones.
// A sequence cut between two writes is held until its end comes.
class Utf16Device : public QIODevice
{
public:
    // Sink writes the text and says whether it could.
    explicit Utf16Device(std::function<bool(const QString &)> sink);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    std::function<bool(const QString &)> m_sink;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
};
