#pragma once

#include "core/KnownCertList.h"
#include "base/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

// One PEM block: its label and its text from the BEGIN line to the END line's end.
struct PemBlock
{
    QByteArray label;
    QByteArray text;
};

// The blocks of a PEM text, in order. Fails when a BEGIN line has no END line with the
// same label, or when a line outside the blocks looks like a BEGIN or END line.
Result<QList<PemBlock>> readPemBlocks(const QByteArray &bytes);

// The labels libcrypto reads as a certificate; only CERTIFICATE is the usual one.
bool isCertificateLabel(const QByteArray &label);

// The certificates of a PEM file, each as its own PEM text. Fails for a file
// without a certificate, for one with any other block (a key, say) and for a
// certificate that cannot be fully decoded, so that nothing else reaches the known list.
// With decodeAtMost, the certificates after that many are only counted into count
// (every certificate block of the file), never decoded.
FileResult readPemCertificates(const QByteArray &bytes, QStringList &certificates,
                               qsizetype decodeAtMost = -1, qsizetype *count = nullptr);

// The private key of a PEM file, its block's text as the file holds it. Fails for a
// file with anything else in it, or with no key, so that only a key reaches the key field.
Result<QString> readPemPrivateKey(const QByteArray &bytes);

// The certificate's subject common name, the default mnemonic of an imported one.
QString certificateCommonName(const QString &pem);

// The first certificate of a PEM text as libcrypto decodes it; nothing for a text that holds none.
struct DecodedCertificate;
std::optional<DecodedCertificate> decodeCertificateText(const QString &pem);
// The SHA-256 of the certificate's DER bytes as "AB:CD:…".
QString certificateFingerprint(const QByteArray &der);
// Where a certificate stands at a time: it expires within soonDays, it has expired, or not
// yet begun, as libcrypto counts (valid from its start, expired at its end itself).
enum class CertificateValidity { Valid, ExpiresSoon, Expired, NotYetValid };
CertificateValidity certificateValidity(const DecodedCertificate &cert, const QDateTime &at,
                                        int soonDays = 30);

// Appends the rows behind the stored ones (those before the first blank
// Certificate). Fails, rows unchanged, on a duplicate or beyond 10 rows.
FileResult appendKnownCertificates(QList<TKnown_Cert_Row> &rows, const QList<TKnown_Cert_Row> &added);

// The certificates of one or more PEM files on their way into the known list.
struct CertificateImport
{
    QList<TKnown_Cert_Row> added; // those decoded
    qsizetype count = 0; // every certificate of the files, decoded or not
};
// Reads one more file into import, each certificate with mnemonic (none: its common
// name). Once they are more than rows has room for, the rest are only counted: the
// import is refused then anyway, and a file of thousands is refused at once.
FileResult addPemFile(CertificateImport &import, const QByteArray &bytes, const QList<TKnown_Cert_Row> &rows,
                      const std::optional<QString> &mnemonic = std::nullopt);
// appendKnownCertificates of what the import read, refused beyond 10 rows with the count of all.
FileResult appendImport(QList<TKnown_Cert_Row> &rows, const CertificateImport &import);

// "03-SCADA_master.pem": the row number and the mnemonic's safe characters.
QString knownCertFileName(int row, const QString &mnemonic);
