/*
 * Turns the text of a certificate into something to read: rich text in a label, a plain summary
 * for a hint, or one line under a form's box. Each entry point decodes the text itself, judges the
 * validity at one given moment and builds its words from numbered entries of the text table. The
 * rich text is HTML and so escapes what it inserts, while the summary and the one-line form are
 * joined as plain text.
 */
#include "ui/CertificateDetails.h"

#include "base/TextRules.h"
#include "core/CertificateModule.h"
#include "core/CertificatePem.h"
#include "widgets/CaptionFit.h"
#include "text/Message.h"
#include "text/TextTable.h"

namespace {

// Counted in UTC, so the day does not depend on the computer's time zone: 00:30 on 1 January at
// +02:00 is shown as 31 December.
QString day(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd"));
}

// The text index of what a validity adds to the period; 0 for none.
int validityNote(CertificateValidity v)
{
    switch (v) {
    case CertificateValidity::Valid:
        return 0;
    case CertificateValidity::ExpiresSoon:
        return 3513;
    case CertificateValidity::Expired:
        return 3512;
    case CertificateValidity::NotYetValid:
        return 3514;
    }
    // Reached by a value outside the enumerators, which then adds no note. The switch has no
    // default, so a compiler can warn when an enumerator is added.
    return 0;
}

QString period(const TextTable &t, const DecodedCertificate &cert)
{
    return formatText(t.text(3508), {day(cert.validFrom), day(cert.validTo)});
}

// Returns finished HTML with its texts already escaped; escaping it again would show the span tag
// as text.
QString validityLine(const TextTable &t, const DecodedCertificate &cert, const QDateTime &at)
{
    const CertificateValidity v = certificateValidity(cert, at);
    if (v == CertificateValidity::Valid)
        return period(t, cert).toHtmlEscaped();
    // Amber while it still works, red once it does not.
    const QLatin1String colour(v == CertificateValidity::ExpiresSoon ? "#A05A00" : "#C00000");
    // One arg() call with three values replaces the markers in a single pass, so a "%1" inside a
    // text stays as it is.
    return QStringLiteral("<span style=\"color:%1\">%2 (%3)</span>")
        .arg(colour, period(t, cert).toHtmlEscaped(), t.text(validityNote(v)).toHtmlEscaped());
}

} // namespace

// The text table is kept by reference and has to outlive the label.
CertificateDetails::CertificateDetails(const TextTable &texts, QWidget *parent)
    : QLabel(parent), m_texts(texts), m_now([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("L_Certificate_Details"));
    setTextFormat(Qt::RichText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setWordWrap(true);
}

void CertificateDetails::showCertificate(const QString &pem)
{
    const TextTable &t = m_texts;
    // Tested before decoding, so that an empty field shows nothing rather than the message for an
    // unreadable certificate.
    if (isBlankLow(pem))
        return clear();
    const std::optional<DecodedCertificate> cert = decodeCertificateText(pem);
    if (!cert)
        return setText(t.text(3511).toHtmlEscaped());
    const QString key = formatText(t.text(3509), {cert->keyType, QString::number(cert->keyBits)});
    // A subject or issuer may hold "<" or "&", which the rich-text label would read as markup. The
    // validity line is the one entry not escaped here.
    const QStringList lines{formatText(t.text(3506), {cert->subject}).toHtmlEscaped(),
                            formatText(t.text(3507), {cert->issuer}).toHtmlEscaped(),
                            validityLine(t, *cert, m_now()), key.toHtmlEscaped(),
                            formatText(t.text(3510), {certificateFingerprint(cert->der)}).toHtmlEscaped()};
    setText(lines.join(QStringLiteral("<br>")));
}

// Plain text without escaping. A blank text is not tested separately: whatever fails to decode
// gives an empty string.
QString certificateSummary(const TextTable &texts, const QString &pem, const QDateTime &at)
{
    const std::optional<DecodedCertificate> cert = decodeCertificateText(pem);
    if (!cert)
        return {};
    QString validity = period(texts, *cert);
    if (const int note = validityNote(certificateValidity(*cert, at)); note != 0)
        validity += QStringLiteral(" (%1)").arg(texts.text(note));
    return QStringList{formatText(texts.text(3506), {cert->subject}), validity,
                       formatText(texts.text(3510), {certificateFingerprint(cert->der)})}
        .join(u'\n');
}

namespace {

// Takes the decoded certificate, so that showCertificateLine(), which needs its other fields too,
// decodes the text once.
QString certificateLine(const TextTable &texts, const DecodedCertificate &cert, const QDateTime &at)
{
    QString line = formatText(texts.text(3515), {cert.subject, day(cert.validTo)});
    if (const int note = validityNote(certificateValidity(cert, at)); note != 0)
        line += QStringLiteral(" (%1)").arg(texts.text(note));
    return line;
}

} // namespace

QString certificateLine(const TextTable &texts, const QString &pem, const QDateTime &at)
{
    const std::optional<DecodedCertificate> cert =
        isBlankLow(pem) ? std::nullopt : decodeCertificateText(pem);
    return cert ? certificateLine(texts, *cert, at) : QString();
}

void showCertificateLine(QLabel *label, const TextTable &texts, const QString &pem, const QDateTime &at,
                         int width)
{
    const std::optional<DecodedCertificate> cert =
        isBlankLow(pem) ? std::nullopt : decodeCertificateText(pem);
    // No certificate counts as valid here, so the label keeps its normal colour for a blank or
    // unreadable text.
    const CertificateValidity v = cert ? certificateValidity(*cert, at) : CertificateValidity::Valid;
    // Starts from the parent's palette, not the label's own; otherwise the red of an earlier
    // certificate would stay on a valid one. The label must therefore have a parent.
    QPalette palette = label->parentWidget()->palette();
    if (v != CertificateValidity::Valid)
        palette.setColor(QPalette::WindowText, v == CertificateValidity::ExpiresSoon
                                                   ? QColor(0xA0, 0x5A, 0x00)
                                                   : QColor(0xC0, 0x00, 0x00));
    label->setPalette(palette);
    if (!cert) {
        setElidedLabelText(label, isBlankLow(pem) ? QString() : texts.text(3511), width);
        return;
    }
    const QString line = certificateLine(texts, *cert, at);
    setElidedLabelText(label, line, width);
    const QString key = formatText(texts.text(3509), {cert->keyType, QString::number(cert->keyBits)});
    label->setToolTip(QStringList{line, formatText(texts.text(3507), {cert->issuer}), key,
                                  formatText(texts.text(3510), {certificateFingerprint(cert->der)})}
                          .join(u'\n'));
}
