#include "CertificateFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

bool runOpenssl(const QString &dir, const QStringList &args, QByteArray *out, QString *why)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (why)
            *why = QStringLiteral("openssl ") + args.join(u' ') + QStringLiteral(": ")
                   + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return true;
}

namespace {

// A self-signed certificate with a new key: "req -x509 -newkey".
QStringList selfSigned(const QString &name, const QStringList &newKey, const QString &cn)
{
    return QStringList{"req",       "-x509",   "-nodes",      "-days", "3650",       "-subj",
                       "/CN=" + cn, "-keyout", name + ".key", "-out",  name + ".pem"}
           + newKey;
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// server.pem with one byte of its public key's structure changed: libcrypto still reads
// the certificate, but not the key inside it.
QByteArray brokenPublicKey(const QByteArray &pem)
{
    const QByteArray begin("-----BEGIN CERTIFICATE-----\n"), end("-----END CERTIFICATE-----");
    const qsizetype from = pem.indexOf(begin) + begin.size(), to = pem.indexOf(end);
    QByteArray der = QByteArray::fromBase64(pem.mid(from, to - from));
    // The BIT STRING of an RSA 2048 key, then the SEQUENCE tag of its modulus and exponent.
    const qsizetype at = der.indexOf(QByteArray::fromHex("0382010f003082010a"));
    if (at < 0)
        return {};
    der[at + 5] = 0x31;
    QByteArray body;
    const QByteArray base64 = der.toBase64();
    for (qsizetype n = 0; n < base64.size(); n += 64)
        body += base64.mid(n, 64) + '\n';
    return begin + body + end + '\n';
}

// server.csr (server.key) signed by the named CA.
QStringList signedServer(const QString &name, const QString &ca, const QStringList &more)
{
    return QStringList{"x509",      "-req",   "-in",        "server.csr",      "-CA",
                       ca + ".pem", "-CAkey", ca + ".key",  "-CAcreateserial", "-days",
                       "365",       "-out",   name + ".pem"}
           + more;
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
        {"rsa", "-in", "server.key", "-traditional", "-aes256", "-passout", "pass:secret", "-out",
         "server-trad-enc.key"},
        selfSigned("weak", {"-newkey", "rsa:1024"}, "Weak"),
        selfSigned("ec", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256"}, "EC Server"),
        selfSigned("ec-weak", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-224"}, "EC Weak"),
        selfSigned("k1", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:secp256k1"}, "K1"),
        {"ec", "-in", "ec.key", "-no_public", "-out", "ec-nopub.key"},
        {"x509", "-in", "root.pem", "-trustout", "-out", "root-trusted.pem"},
        // A self-signed root that is not a CA, and the server certificate it signed.
        {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", "notca.key"},
        {"req", "-new", "-key", "notca.key", "-subj", "/CN=Not A CA", "-out", "notca.csr"},
        {"x509", "-req", "-in", "notca.csr", "-key", "notca.key", "-extfile", "notca.ext", "-days", "3650",
         "-out", "notca.pem"},
        signedServer("by-notca", "notca", {}),
        signedServer("eku-client", "root", {"-extfile", "eku-client.ext"}),
        signedServer("ku-certsign", "root", {"-extfile", "ku-certsign.ext"}),
        signedServer("sha1", "root", {"-sha1"}),
        // An intermediate CA between root and leaf.pem (server.key).
        {"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", "inter.key"},
        {"req", "-new", "-key", "inter.key", "-subj", "/CN=Test Intermediate", "-out", "inter.csr"},
        {"x509", "-req", "-in", "inter.csr", "-CA", "root.pem", "-CAkey", "root.key", "-CAcreateserial",
         "-extfile", "ca.ext", "-days", "3650", "-out", "inter.pem"},
        signedServer("leaf", "inter", {}),
        {"genpkey", "-algorithm", "RSA-PSS", "-pkeyopt", "rsa_keygen_bits:2048", "-out", "pss.key"},
        {"req", "-x509", "-key", "pss.key", "-days", "3650", "-subj", "/CN=PSS", "-out", "pss.pem"},
        {"genpkey", "-algorithm", "ED25519", "-out", "ed25519.key"},
        {"req", "-x509", "-key", "ed25519.key", "-days", "3650", "-subj", "/CN=Ed25519", "-out",
         "ed25519.pem"},
    };
    const QList<QPair<QString, QByteArray>> extensions = {
        {"notca.ext", "basicConstraints=CA:FALSE\n"},
        {"eku-client.ext", "extendedKeyUsage=clientAuth\n"},
        {"ku-certsign.ext", "keyUsage=critical,keyCertSign\n"},
        {"ca.ext", "basicConstraints=critical,CA:TRUE\nkeyUsage=keyCertSign,cRLSign\n"},
    };
    for (const auto &[name, text] : extensions)
        if (!writeText(path(name), text))
            return QStringLiteral("cannot write ") + name;
    QString why;
    for (const QStringList &step : steps)
        if (!runOpenssl(dir, step, nullptr, &why))
            return why;
    // openssl writes CR LF on Windows: LF everywhere keeps the expected texts the same.
    for (const QFileInfo &file : QDir(dir).entryInfoList({"*.pem", "*.key"}, QDir::Files)) {
        QFile f(file.filePath());
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read ") + file.fileName();
        const QByteArray bytes = f.readAll();
        f.close();
        if (bytes.contains('\r') && !writeText(file.filePath(), QByteArray(bytes).replace("\r\n", "\n")))
            return QStringLiteral("cannot write ") + file.fileName();
    }
    const QByteArray broken = brokenPublicKey(text("server.pem").toUtf8());
    if (broken.isEmpty() || !writeText(path("broken-key.pem"), broken))
        return QStringLiteral("cannot write broken-key.pem");
    return QString();
}

QString TestCertificates::text(const QString &name) const
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString TestCertificates::resolve(const QString &part) const
{
    if (!part.startsWith(u'@'))
        return part;
    const QStringList nameAndForm = part.mid(1).split(u'~');
    QString text = this->text(nameAndForm.first());
    const QString form = nameAndForm.value(1);
    if (form == u"crlf")
        text.replace(u'\n', QStringLiteral("\r\n"));
    if (form == u"blanks")
        text.replace(QStringLiteral("-----\n"), QStringLiteral("-----  \t\n"));
    if (form == u"x509")
        text.replace(QStringLiteral("CERTIFICATE-----"), QStringLiteral("X509 CERTIFICATE-----"));
    if (form == u"endtypo")
        text.replace(QStringLiteral("END CERTIFICATE"), QStringLiteral("END CERTIFICAT"));
    if (form == u"noend")
        text.truncate(text.indexOf(QStringLiteral("-----END")));
    return text;
}
