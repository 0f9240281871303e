#pragma once

#include "base/Result.h"
#include "compiler/Bank1Layout.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct TIEC61850;

// The 2048-byte parameter block. Reserved bytes keep their reset values so the
// block and its checksum are reproducible.
struct Bank1Block
{
    QByteArray bytes;
};

namespace Bank1 {
constexpr int Size = 2048;
constexpr int NtpTextAddress = NtpText.offset;
constexpr int Bank2HeaderAddress = Bank2Header.offset;
constexpr int Checksum = 2044;
} // namespace Bank1

void Reset_Bank1(Bank1Block &block);
// Reads ParGen.xml into the block and the server header; a missing file leaves both.
FileResult Read_Communication_Parameters(const QString &path, Bank1Block &block, TIEC61850 &model,
                                         QString &ntpServerText);
// The same from the file's document, read and parsed already (the file is there).
class XmlDocument;
void readCommunicationParametersFrom(const XmlDocument &doc, Bank1Block &block, TIEC61850 &model,
                                     QString &ntpServerText);
// Stores the byte sum of offsets 0..2043 at 2044 and returns it.
quint32 Seal_Bank1(Bank1Block &block);
