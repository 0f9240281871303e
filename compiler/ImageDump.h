#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

enum class ImageKind { Unknown, Bank1, Bank2 };

// Readable lines of one memory image. ok is false (with error) when the bytes
// are neither image; problems lists what an image holds that the device would
// trip over (a wrong checksum, an address outside the image).
struct ImageDumpResult
{
    bool ok = false;
    ImageKind kind = ImageKind::Unknown;
    QString error;
    QStringList lines;
    QStringList problems;
};

// Tells bank 1 from bank 2 by size and content and decodes it. Reads only
// inside bytes and produces output bounded by the image's size.
ImageDumpResult dumpImage(const QByteArray &bytes);
// Reads at most one byte more than the largest image, then dumps it.
ImageDumpResult dumpImageFile(const QString &path);

ImageKind imageKind(const QByteArray &bytes);

// The fields at the offsets where two images of one kind differ, each run of
// differing bytes in one field once ("device IP address", "variable 3 name");
// bank 1's values decoded, bank 2's only placed. file names the image.
struct Difference;
QList<Difference> compareImages(const QString &file, const QByteArray &a, const QByteArray &b);
// Both images of two configurations, compiled in memory (bin/ stays as it is) and compared;
// fails with the first compile's error.
struct Workspace;
struct Configuration;
Result<QList<Difference>> compareCompiledImages(const Configuration &a, const Configuration &b);

// The decoder's readings, for the comparison of what two images mean: a little-endian
// number (0 past the end), a zero-padded one-byte-per-character text, a bank 1 field
// as the dump shows it (texts unquoted), a variable's type and operation by name.
namespace Bank1 {
struct Field;
}
quint32 imageNumber(const QByteArray &bytes, qint64 offset, int width);
QString imageByteText(const QByteArray &bytes, qint64 offset, qint64 maxBytes);
QString bank1FieldText(const QByteArray &bank1, const Bank1::Field &f);
QString variableTypeText(quint32 type);
QString variableOperationText(quint32 operation);
