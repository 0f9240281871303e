/*
 * Splits PEM text into blocks, has the certificate module decode those that are certificates, and
 * extends the fixed-size list of known certificates. Reading starts in readPemBlocks, which needs
 * no module; the certificate readers then check labels and decode. For an import, addPemFile
 * gathers rows and a running count from one file after another, and appendImport then puts them
 * into the list, all or none.
 */
#include "core/CertificatePem.h"

#include "base/TerminalText.h"

#include "base/TextRules.h"
#include "core/CertificateModule.h"
#include "core/CoreTexts.h"
#include "text/Message.h"

#include <QCryptographicHash>

#include <optional>

namespace {

Result<DecodeCertificateFunction> decoder()
{
    return certificateFunction<DecodeCertificateFunction>(DecodeCertificateSymbol);
}

// A module that cannot be loaded and a block it cannot decode both give nothing;
// readPemCertificates fetches the decoder itself to report the load error.
std::optional<DecodedCertificate> decoded(const QByteArray &pemBlock)
{
    const Result<DecodeCertificateFunction> decode = decoder();
    DecodedCertificate cert;
    if (!decode.ok || !decode.value(pemBlock, cert))
        return std::nullopt;
    return cert;
}

// Looks only at the first block, yet the whole text must parse: a stray boundary line further down
// gives nothing too.
std::optional<DecodedCertificate> firstCertificate(const QString &text)
{
    const Result<QList<PemBlock>> blocks = readPemBlocks(text.toUtf8());
    if (!blocks.ok || blocks.value.isEmpty() || !isCertificateLabel(blocks.value.first().label))
        return std::nullopt;
    return decoded(blocks.value.first().text);
}

// Equal certificates may differ in their line breaks; a text that is not one is compared as text.
bool sameCertificate(const QString &a, const QString &b)
{
    const std::optional<DecodedCertificate> ca = firstCertificate(a), cb = firstCertificate(b);
    if (ca && cb)
        return ca->der == cb->der;
    return trimLow(a) == trimLow(b);
}

// The list ends at its first row without a certificate: rows filled, filled, blank, filled count
// as 2. Appending starts there and does not keep what follows the gap.
int storedCount(const QList<TKnown_Cert_Row> &rows)
{
    int n = 0;
    while (n < rows.size() && !isBlankLow(rows[n].Certificate))
        ++n;
    return n;
}

// A line without its line end and trailing blanks, as libcrypto compares them.
QByteArrayView trimmedLine(QByteArrayView line)
{
    while (!line.isEmpty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.chop(1);
    return line;
}

// The label of a "-----BEGIN X-----" (or END) line, or nothing.
std::optional<QByteArray> boundaryLabel(QByteArrayView line, QByteArrayView kind)
{
    // With kind "BEGIN ", the 17 characters of "-----BEGIN X-----" give a label that starts at 5 +
    // 6 = 11 and is 17 - 10 - 6 = 1 long. Leading blanks yield nothing.
    const QByteArrayView dashes("-----");
    if (!line.startsWith(dashes) || !line.sliced(5).startsWith(kind) || !line.endsWith(dashes)
        || line.size() < 10 + kind.size())
        return std::nullopt;
    return line.sliced(5 + kind.size(), line.size() - 10 - kind.size()).toByteArray();
}

const QByteArrayView kByteOrderMark("\xEF\xBB\xBF");

// Matches anywhere in the line and is asked only after boundaryLabel found no fitting boundary, so
// a damaged or misplaced one becomes an error instead of passing as ordinary text.
bool looksLikeBoundary(QByteArrayView line)
{
    return line.contains(QByteArrayView("-----BEGIN")) || line.contains(QByteArrayView("-----END"));
}

} // namespace

Result<QList<PemBlock>> readPemBlocks(const QByteArray &bytes)
{
    // One pass over the lines: the time grows with the text, whatever it holds.
    QList<PemBlock> blocks;
    std::optional<QByteArray> open;
    qsizetype openStart = 0;
    int lineNumber = 0;
    // libcrypto skips a UTF-8 byte-order mark at the start of the first line it reads for a block.
    bool firstLineOfBlock = true;
    for (qsizetype pos = 0; pos < bytes.size();) {
        qsizetype lineEnd = bytes.indexOf('\n', pos);
        if (lineEnd < 0)
            lineEnd = bytes.size();
        const qsizetype next = qMin(lineEnd + 1, bytes.size());
        QByteArrayView line = trimmedLine(QByteArrayView(bytes).sliced(pos, lineEnd - pos));
        // The mark's 3 bytes are skipped only outside a block, on the first line of the text or
        // the line after an END. openStart skips them too, so the stored block begins with its
        // dashes.
        const qsizetype mark = !open && firstLineOfBlock && line.startsWith(kByteOrderMark) ? 3 : 0;
        line = line.sliced(mark);
        firstLineOfBlock = false;
        ++lineNumber;
        const int number = int(blocks.size()) + 1;
        if (!open) {
            if (const auto label = boundaryLabel(line, "BEGIN ")) {
                open = label;
                openStart = pos + mark;
            } else if (looksLikeBoundary(line)) {
                return Result<QList<PemBlock>>::failure(
                    tx(CoreText::PemOutside, {QString::number(lineNumber)}));
            }
        } else if (const auto end = boundaryLabel(line, "END ")) {
            if (*end != *open)
                return Result<QList<PemBlock>>::failure(tx(
                    CoreText::PemMismatch, {QString::number(number), elidedInput(QString::fromLatin1(*open)),
                                            elidedInput(QString::fromLatin1(*end))}));
            // The bytes are copied as they stand, both boundary lines and the last line end
            // included; trimming served only the comparison.
            blocks.append({*open, bytes.mid(openStart, next - openStart)});
            open.reset();
            firstLineOfBlock = true;
        } else if (looksLikeBoundary(line)) {
            // A second BEGIN or a damaged END means that the open block, not yet in blocks and
            // hence numbered size + 1, was never closed.
            return Result<QList<PemBlock>>::failure(tx(CoreText::PemNoEnd, {QString::number(number)}));
        }
        pos = next;
    }
    if (open)
        return Result<QList<PemBlock>>::failure(tx(CoreText::PemNoEnd, {QString::number(blocks.size() + 1)}));
    return Result<QList<PemBlock>>::success(blocks);
}

bool isCertificateLabel(const QByteArray &label)
{
    return label == "CERTIFICATE" || label == "X509 CERTIFICATE" || label == "TRUSTED CERTIFICATE";
}

// A negative decodeAtMost decodes all blocks; otherwise only the first so many are decoded, while
// the rest still have their labels checked and are counted. For 5 certificates and a limit of 2,
// certificates gets 2 texts and count 5. Both outputs are written on success only.
FileResult readPemCertificates(const QByteArray &bytes, QStringList &certificates, qsizetype decodeAtMost,
                               qsizetype *count)
{
    const Result<QList<PemBlock>> blocks = readPemBlocks(bytes);
    if (!blocks.ok)
        return FileResult::failure(blocks.error);
    const Result<DecodeCertificateFunction> decode = decoder();
    if (!decode.ok)
        return FileResult::failure(decode.error);
    QStringList found;
    qsizetype all = 0;
    for (int n = 0; n < blocks.value.size(); ++n) {
        const PemBlock &block = blocks.value[n];
        if (!isCertificateLabel(block.label))
            return FileResult::failure(
                tx(CoreText::PemNotCertificate,
                   {QString::number(n + 1), elidedInput(QString::fromLatin1(block.label))}));
        if (decodeAtMost >= 0 && all++ >= decodeAtMost)
            continue;
        DecodedCertificate cert;
        if (!decode.value(block.text, cert))
            return FileResult::failure(tx(CoreText::PemUnreadable, {QString::number(n + 1)}));
        // Stored under the plain label, which every TLS stack reads.
        found.append(cert.pem);
    }
    if (decodeAtMost < 0)
        all = found.size();
    if (all == 0)
        return FileResult::failure(tx(CoreText::PemNone));
    certificates = found;
    if (count)
        *count = all;
    return FileResult::success();
}

Result<QString> readPemPrivateKey(const QByteArray &bytes)
{
    const Result<QList<PemBlock>> blocks = readPemBlocks(bytes);
    if (!blocks.ok)
        return Result<QString>::failure(blocks.error);
    // The suffix admits RSA PRIVATE KEY and ENCRYPTED PRIVATE KEY alike; the key itself is not
    // decoded here.
    if (blocks.value.size() != 1 || !blocks.value.first().label.endsWith("PRIVATE KEY"))
        return Result<QString>::failure(tx(CoreText::PemNoKey));
    return Result<QString>::success(QString::fromUtf8(blocks.value.first().text));
}

QString certificateCommonName(const QString &pem)
{
    const std::optional<DecodedCertificate> cert = firstCertificate(pem);
    return cert ? cert->commonName : QString();
}

std::optional<DecodedCertificate> decodeCertificateText(const QString &pem)
{
    return firstCertificate(pem);
}

QString certificateFingerprint(const QByteArray &der)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper());
}

// validFrom belongs to the validity, validTo does not. With soonDays 30, a certificate with
// exactly 30 days left is ExpiresSoon, one with 31 is Valid.
CertificateValidity certificateValidity(const DecodedCertificate &cert, const QDateTime &at, int soonDays)
{
    if (at < cert.validFrom)
        return CertificateValidity::NotYetValid;
    if (at >= cert.validTo)
        return CertificateValidity::Expired;
    return at.addDays(soonDays) >= cert.validTo ? CertificateValidity::ExpiresSoon
                                                : CertificateValidity::Valid;
}

namespace {

FileResult roomFor(const QList<TKnown_Cert_Row> &rows, qsizetype more)
{
    const int stored = storedCount(rows);
    if (stored + more > kKnownCertRows)
        return FileResult::failure(
            tx(CoreText::CertificateLimit,
               {QString::number(stored), QString::number(more), QString::number(kKnownCertRows)}));
    return FileResult::success();
}

} // namespace

FileResult appendKnownCertificates(QList<TKnown_Cert_Row> &rows, const QList<TKnown_Cert_Row> &added)
{
    if (const FileResult room = roomFor(rows, added.size()); !room.ok)
        return room;
    const int stored = storedCount(rows);
    QList<TKnown_Cert_Row> result = rows.mid(0, stored);
    for (const TKnown_Cert_Row &row : added) {
        // result grows with each row, so a certificate that occurs twice within added is refused
        // like one already stored. rows is untouched until all have passed.
        for (int n = 0; n < result.size(); ++n)
            if (sameCertificate(result[n].Certificate, row.Certificate))
                return FileResult::failure(
                    tx(CoreText::CertificateTwice,
                       {certificateCommonName(row.Certificate), QString::number(n + 1)}));
        result.append(row);
    }
    // Pads with default rows to the full size; roomFor has made sure that nothing is cut off.
    result.resize(kKnownCertRows);
    rows = result;
    return FileResult::success();
}

FileResult addPemFile(CertificateImport &import, const QByteArray &bytes, const QList<TKnown_Cert_Row> &rows,
                      const std::optional<QString> &mnemonic)
{
    // One more than the room shows the import too large; none once it is.
    const qsizetype room = kKnownCertRows - storedCount(rows) - import.count;
    QStringList certificates;
    qsizetype count = 0;
    // With 3 places free, at most 4 are decoded. The clamp matters once room is -2 or less: a
    // negative limit would mean decoding everything.
    if (const FileResult r = readPemCertificates(bytes, certificates, qMax<qsizetype>(room + 1, 0), &count);
        !r.ok)
        return r;
    import.count += count;
    // import.count includes certificates that were not decoded, so it can exceed the size of
    // import.added. A given mnemonic, even an empty one, goes to each certificate of the file.
    for (const QString &pem : certificates)
        import.added.append({true, pem, mnemonic ? *mnemonic : certificateCommonName(pem)});
    return FileResult::success();
}

FileResult appendImport(QList<TKnown_Cert_Row> &rows, const CertificateImport &import)
{
    // Tests the full count, since added may have been cut short. For the rows the import was
    // gathered against, a count that fits means added is complete.
    if (const FileResult room = roomFor(rows, import.count); !room.ok)
        return room;
    return appendKnownCertificates(rows, import.added);
}

// Row 3 with mnemonic "Gate 1/A" gives 03-Gate_1_A.pem, and an empty mnemonic 03.pem. Letters
// outside ASCII become underscores too; the row number keeps names apart when their texts
// coincide.
QString knownCertFileName(int row, const QString &mnemonic)
{
    QString safe;
    for (QChar c : trimLow(mnemonic).left(40))
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'.' ? c : u'_';
    const QString number = QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    return (safe.isEmpty() ? number : number + u'-' + safe) + QStringLiteral(".pem");
}
