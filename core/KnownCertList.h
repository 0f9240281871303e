#pragma once

#include "base/Result.h"

#include <QList>
#include <QString>

struct TKnown_Cert_Row
{
    bool Enable = true;
    QString Certificate;
    QString Mnemonic;

    bool operator==(const TKnown_Cert_Row &) const = default;
};

constexpr int kKnownCertRows = 10;

// Always 10 rows, filled from the file as far as it goes.
FileResult loadKnownCertList(const QString &path, QList<TKnown_Cert_Row> &rows);
class XmlDocument;
// The 10 rows of a parsed list, as loadKnownCertList reads them.
QList<TKnown_Cert_Row> knownCertRowsFromDocument(const XmlDocument &doc);
// The document saveKnownCertList writes, without its version comment.
void buildKnownCertList(XmlDocument &doc, const QList<TKnown_Cert_Row> &rows);
// Stores the rows before the first blank Certificate.
FileResult saveKnownCertList(const QString &path, const QList<TKnown_Cert_Row> &rows);
