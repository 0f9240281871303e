#pragma once

#include <QDateTime>
#include <QLabel>

#include <functional>

class TextTable;

// A certificate as people read it: subject, issuer, its validity (red once expired or not
// yet begun, amber within 30 days of its end), its key and its SHA-256 fingerprint, a line
// each; or that the text holds no certificate that can be read.
class CertificateDetails : public QLabel
{
public:
    using Clock = std::function<QDateTime()>;
    CertificateDetails(const TextTable &texts, QWidget *parent = nullptr);
    // The time the validity is judged at; the system's clock unless set.
    void setClock(Clock now) { m_now = std::move(now); }
    // Nothing shown for a blank text.
    void showCertificate(const QString &pem);

private:
    const TextTable &m_texts;
    Clock m_now;
};

// The same for a hint: subject, validity and fingerprint; empty for no certificate.
QString certificateSummary(const TextTable &texts, const QString &pem, const QDateTime &at);
// The subject and until when, with what the validity adds ("expired"); empty for no certificate.
QString certificateLine(const TextTable &texts, const QString &pem, const QDateTime &at);
// One line under a form's certificate box: the subject and until when, amber or red as
// above, cut to width; its hint holds it whole and the rest. Empty for no certificate.
void showCertificateLine(QLabel *label, const TextTable &texts, const QString &pem, const QDateTime &at,
                         int width);
