#pragma once

#include "compiler/Compiler.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

using Fields = QList<QPair<QString, QString>>;

// ParGen.xml with these elements under the root, in this order.
QByteArray parGenXml(const Fields &elements);
// A list file: one row element per entry with these attributes.
QByteArray listXml(const QString &root, const QList<Fields> &rows, const QString &rowName = "row");

// The three configuration files of one compile; a null text means no file.
struct Sources
{
    QByteArray parGen;
    QByteArray variables;
    QByteArray knownCerts;
};

// Writes the sources into a fresh folder and compiles them; fails the test on error.
CompiledImages compileSources(const Sources &sources);

// Hex with any separators ("66 00 | 36 04 08 00").
QByteArray hex(const char *text);
QByteArray le32(quint32 value);
void patch(QByteArray &bytes, int offset, const QByteArray &with);
// Text as the device stores it: low 8 bits per UTF-16 unit, then a zero byte.
QByteArray byteText(const QString &text);
QByteArray utf8Text(const QString &text);
