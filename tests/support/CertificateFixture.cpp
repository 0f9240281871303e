#include "CertificateFixture.h"

#include "lint/CertificateLint.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

bool openssl(const QString &dir, const QStringList &args, QString &why)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        why = QStringLiteral("openssl ") + args.join(u' ') + QStringLiteral(": ")
              + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// A self-signed certificate with a new key: "req -x509 -newkey".
QStringList selfSigned(const QString &name, const QStringList &newKey, const QString &cn)
{
    return QStringList{"req", "-x509", "-nodes", "-days", "3650", "-subj", "/CN=" + cn, "-keyout",
                       name + ".key", "-out", name + ".pem"}
           + newKey;
}

} // namespace

QString TestCertificates::make()
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("the openssl command is not installed (scripts/setup installs it)");
    const QString dir = m_dir.path();
    const QStringList rsa = {"-newkey", "rsa:2048"};
    const QList<QStringList> steps = {
        selfSigned("root", rsa, "Test Root"),
        selfSigned("other-root", rsa, "Other Root"),
        {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", "server.key"},
        {"req", "-new", "-key", "server.key", "-subj", "/CN=Test Server", "-out", "server.csr"},
        {"x509", "-req", "-in", "server.csr", "-CA", "root.pem", "-CAkey", "root.key", "-CAcreateserial",
         "-days", "365", "-out", "server.pem"},
        {"pkey", "-in", "server.key", "-aes256", "-passout", "pass:secret", "-out", "server-enc.key"},
        selfSigned("weak", {"-newkey", "rsa:1024"}, "Weak"),
        selfSigned("ec", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"}, "EC Server"),
        selfSigned("ec-weak", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-224"}, "EC Weak"),
    };
    QString why;
    for (const QStringList &step : steps)
        if (!openssl(dir, step, why))
            return why;
    return QString();
}

QString TestCertificates::text(const QString &name) const
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString certificateBackendMissing()
{
    return certificateChecksAvailable() ? QString()
                                        : QStringLiteral("Qt Network has no TLS back end that reads "
                                                         "certificates and keys (the OpenSSL one is missing)");
}
