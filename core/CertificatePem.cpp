#include "core/CertificatePem.h"

#include "base/TextRules.h"

#include <QRegularExpression>
#include <QSslCertificate>

namespace {

QSslCertificate parsed(const QString &text)
{
    return QSslCertificate::fromData(text.toUtf8(), QSsl::Pem).value(0);
}

// Equal certificates may differ in their line breaks; a text that is not one is compared as text.
bool sameCertificate(const QString &a, const QString &b)
{
    const QSslCertificate ca = parsed(a), cb = parsed(b);
    if (!ca.isNull() && !cb.isNull())
        return ca == cb;
    return trimLow(a) == trimLow(b);
}

int storedCount(const QList<TKnown_Cert_Row> &rows)
{
    int n = 0;
    while (n < rows.size() && !isBlankLow(rows[n].Certificate))
        ++n;
    return n;
}

} // namespace

FileResult readPemCertificates(const QByteArray &bytes, QStringList &certificates)
{
    static const QRegularExpression block(
        QStringLiteral("-----BEGIN ([^\\r\\n-]+)-----.*?-----END \\1-----"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromUtf8(bytes);
    QStringList found;
    int number = 0;
    qsizetype end = 0;
    for (auto it = block.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ++number;
        if (text.mid(end, m.capturedStart() - end).contains(QLatin1String("-----BEGIN ")))
            return FileResult::failure(QStringLiteral("block %1 has no END line").arg(number));
        end = m.capturedEnd();
        if (m.captured(1) != u"CERTIFICATE")
            return FileResult::failure(
                QStringLiteral("block %1 is a %2, not a certificate").arg(number).arg(m.captured(1)));
        const QSslCertificate cert = parsed(m.captured(0));
        if (cert.isNull())
            return FileResult::failure(QStringLiteral("block %1 is not a readable certificate").arg(number));
        found.append(QString::fromLatin1(cert.toPem()));
    }
    if (text.mid(end).contains(QLatin1String("-----BEGIN ")))
        return FileResult::failure(QStringLiteral("block %1 has no END line").arg(number + 1));
    if (found.isEmpty())
        return FileResult::failure(QStringLiteral("no PEM certificate in the file"));
    certificates = found;
    return FileResult::success();
}

QString certificateCommonName(const QString &pem)
{
    return parsed(pem).subjectInfo(QSslCertificate::CommonName).value(0);
}

FileResult appendKnownCertificates(QList<TKnown_Cert_Row> &rows, const QList<TKnown_Cert_Row> &added)
{
    const int stored = storedCount(rows);
    if (stored + added.size() > kKnownCertRows)
        return FileResult::failure(QStringLiteral("the list holds %1 certificates; %2 more would pass the limit of %3")
                                       .arg(stored)
                                       .arg(added.size())
                                       .arg(kKnownCertRows));
    QList<TKnown_Cert_Row> result = rows.mid(0, stored);
    for (const TKnown_Cert_Row &row : added) {
        for (int n = 0; n < result.size(); ++n)
            if (sameCertificate(result[n].Certificate, row.Certificate))
                return FileResult::failure(
                    QStringLiteral("certificate \"%1\" is already in row %2")
                        .arg(certificateCommonName(row.Certificate), QString::number(n + 1)));
        result.append(row);
    }
    result.resize(kKnownCertRows);
    rows = result;
    return FileResult::success();
}

QString knownCertFileName(int row, const QString &mnemonic)
{
    QString safe;
    for (QChar c : trimLow(mnemonic).left(40))
        safe += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'.' ? c : u'_';
    const QString number = QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    return (safe.isEmpty() ? number : number + u'-' + safe) + QStringLiteral(".pem");
}
