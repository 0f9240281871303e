#pragma once

#include "core/KnownCertList.h"
#include "base/Result.h"

#include <QByteArray>
#include <QStringList>

// The certificates of a PEM file, each as its own PEM text. Fails for a file
// without a certificate and for one with any other block (a key, say), so that
// nothing but certificates reaches the known list.
FileResult readPemCertificates(const QByteArray &bytes, QStringList &certificates);

// The certificate's subject common name, the default mnemonic of an imported one.
QString certificateCommonName(const QString &pem);

// Appends the rows behind the stored ones (those before the first blank
// Certificate). Fails, rows unchanged, on a duplicate or beyond 10 rows.
FileResult appendKnownCertificates(QList<TKnown_Cert_Row> &rows, const QList<TKnown_Cert_Row> &added);

// "03-SCADA_master.pem": the row number and the mnemonic's safe characters.
QString knownCertFileName(int row, const QString &mnemonic);
