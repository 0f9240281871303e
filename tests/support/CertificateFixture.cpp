/*
 * Builds a folder of keys and certificates, good and deliberately flawed, by running the openssl
 * command, and hands them out by name. make() writes the extension and configuration files first,
 * runs the openssl steps in order, brings line ends to LF, and last derives the damaged keys and
 * certificate by changing single bytes of the DER. It has to succeed before bytes(), text() or
 * resolve() have anything to read, since all of them look in the folder it fills.
 * peerCertificate() stands apart: it makes one certificate in a temporary folder of its own.
 */
#include "CertificateFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

// openssl's own refusal is final; a run the system did not start or that crashed (Wine now
// and then, under load) is made again: the same arguments give the same files.
bool runOpenssl(const QString &dir, const QStringList &args, QByteArray *out, QString *why)
{
    // Holds the reason of the latest failed attempt, so after three crashes the caller gets the
    // third one's.
    QString failure;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.start(QStringLiteral("openssl"), args);
        // Gives false both when the program did not start and when it is still running after 60
        // seconds; the state check below tells the two apart.
        const bool ended = p.waitForFinished(60000);
        // On success why is left untouched, and on failure out is, so a caller must look at the
        // result first.
        if (ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            if (out)
                *out = p.readAllStandardOutput();
            return true;
        }
        // Taken before the kill below, which would replace the timeout in errorString() with a
        // crash. A crash code is shown as unsigned hex, so -1 reads ffffffff.
        failure = !ended ? p.errorString()
                  : p.exitStatus() == QProcess::NormalExit
                      ? QString::fromLocal8Bit(p.readAllStandardError())
                      : QStringLiteral("crashed (0x%1)").arg(uint(p.exitCode()), 0, 16);
        // A run that used up its minute is stopped and not repeated, so a hang costs one wait and
        // not three.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            break;
        }
        // Only a failed start or a crash gets past this to another attempt.
        if (ended && p.exitStatus() == QProcess::NormalExit)
            break;
    }
    if (why)
        *why = QStringLiteral("openssl ") + args.join(u' ') + QStringLiteral(": ") + failure;
    return false;
}

namespace {

// A self-signed certificate with a new key: "req -x509 -newkey".
QStringList selfSigned(const QString &name, const QStringList &newKey, const QString &cn)
{
    // Leaves name.key and name.pem in the folder. With -nodes the key is not encrypted, so later
    // steps can use it without a passphrase.
    return QStringList{"req",       "-x509",   "-nodes",      "-days", "3650",       "-subj",
                       "/CN=" + cn, "-keyout", name + ".key", "-out",  name + ".pem"}
           + newKey;
}

bool writeText(const QString &path, const QByteArray &text)
{
    // Opened without QIODevice::Text, so LF stays LF on Windows too; an existing file is emptied
    // first.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

QByteArray pemText(const QByteArray &label, const QByteArray &der)
{
    QByteArray body;
    const QByteArray base64 = der.toBase64();
    // PEM lines hold 64 characters: 100 characters of base64 become one line of 64 and one of 36.
    for (qsizetype n = 0; n < base64.size(); n += 64)
        body += base64.mid(n, 64) + '\n';
    return "-----BEGIN " + label + "-----\n" + body + "-----END " + label + "-----\n";
}

QByteArray pemBody(const QByteArray &pem)
{
    // The first "-----\n" ends the BEGIN line, and 6 is its length. This needs LF line ends, so
    // make() converts the files before it calls brokenPublicKey(). The line breaks inside the body
    // are skipped by fromBase64.
    const qsizetype from = pem.indexOf("-----\n") + 6, to = pem.indexOf("-----END");
    return QByteArray::fromBase64(pem.mid(from, to - from));
}

// server.pem with one byte of its public key's structure changed: libcrypto still reads
// the certificate, but not the key inside it.
QByteArray brokenPublicKey(const QByteArray &pem)
{
    // Works on the DER, since a changed base64 character could touch two neighbouring bytes.
    QByteArray der = pemBody(pem);
    // The BIT STRING of an RSA 2048 key, then the SEQUENCE tag of its modulus and exponent.
    const qsizetype at = der.indexOf(QByteArray::fromHex("0382010f003082010a"));
    // An empty result makes the size check in make() fail, so a certificate without this pattern
    // is reported and not used unchanged.
    if (at < 0)
        return {};
    // Offset 5 of the pattern is the 0x30 of the inner SEQUENCE; 0x31 is the tag of a SET. No
    // length changes, so the structure around it still parses.
    der[at + 5] = 0x31;
    return pemText("CERTIFICATE", der);
}

// A key of DER elements (RSAPrivateKey, ECPrivateKey) with the last byte of the element at index
// inside its outer SEQUENCE changed: it still reads, but its parts no longer fit together.
QByteArray damagedKey(const QByteArray &label, QByteArray der, int index, char flip)
{
    // Content bounds of the element read last; the lambda sets them and the walk below steps along
    // by them.
    qsizetype pos = 0, end = 0;
    const auto element = [&](qsizetype at) { // the content's start and end of the TLV at at
        // The cast matters where char is signed: 0x82 would otherwise be negative.
        const int first = quint8(der.at(at + 1));
        qsizetype length = first, header = 2;
        // With the top bit set, the low seven bits count the length bytes that follow. For 82 01
        // 0f that is two bytes, a length of 0x010f = 271 and a header of 4; below 0x80 the byte is
        // the length itself.
        if (first & 0x80) {
            length = 0;
            for (int n = 0; n < (first & 0x7f); ++n)
                length = length << 8 | quint8(der.at(at + 2 + n));
            header += first & 0x7f;
        }
        pos = at + header;
        end = pos + length;
    };
    // Enters the outer SEQUENCE, which leaves pos at its first inner element.
    element(0);
    // The first pass reads the element at pos, later ones the sibling that starts where the last
    // one ended. Index 4 takes five passes: version, n, e, d, p.
    for (int n = 0; n <= index; ++n)
        element(n == 0 ? pos : end);
    // Flipping bits in place keeps every length valid. A flip of 2 leaves an odd number odd: 0x0b
    // becomes 0x09.
    der[end - 1] = char(der[end - 1] ^ flip);
    return pemText(label, der);
}

// server.csr (server.key) signed by the named CA (with caKey.key, else ca.key).
QStringList signedServer(const QString &name, const QString &ca, const QStringList &more,
                         const QString &caKey = {})
{
    // A separate caKey serves CA certificates that share a key: nobc.pem and nokcs.pem were both
    // made with notca.key and have no key file of their own name.
    return QStringList{"x509",
                       "-req",
                       "-in",
                       "server.csr",
                       "-CA",
                       ca + ".pem",
                       "-CAkey",
                       (caKey.isEmpty() ? ca : caKey) + ".key",
                       "-CAcreateserial",
                       "-days",
                       "365",
                       "-out",
                       name + ".pem"}
           + more;
}

// ec.csr self-signed with the extensions of name.ext.
QStringList peer(const QString &name)
{
    // Same request and key for each peer, so apart from what each signing run sets anew, only the
    // extensions tell them apart.
    return {"x509",     "-req",        "-in",   "ec.csr", "-key", "ec.key",
            "-extfile", name + ".ext", "-days", "365",    "-out", name + ".pem"};
}

// An ENCRYPTED PRIVATE KEY (for asn1parse -genconf) whose derivation, PBKDF2 or scrypt with the
// given parameters, would take minutes: its encrypted bytes are never reached.
QByteArray costlyKey(const QByteArray &kdf, const QByteArray &parameters)
{
    // The text describes nested sections, which asn1parse turns into DER. The salt comes first
    // because both PBKDF2 and scrypt parameters begin with it. The given parameters must end in a
    // line break, as the [enc] section follows directly.
    return "asn1=SEQUENCE:epki\n[epki]\nalg=SEQUENCE:alg\n"
           "data=FORMAT:HEX,OCTETSTRING:000102030405060708090a0b0c0d0e0f\n"
           "[alg]\noid=OID:PBES2\nparams=SEQUENCE:pbes2\n[pbes2]\nkdf=SEQUENCE:kdf\nenc=SEQUENCE:enc\n"
           "[kdf]\noid=OID:"
           + kdf + "\nparams=SEQUENCE:kdfparams\n[kdfparams]\nsalt=FORMAT:HEX,OCTETSTRING:0011223344556677\n"
           + parameters
           + "[enc]\noid=OID:aes-256-cbc\niv=FORMAT:HEX,OCTETSTRING:00112233445566778899aabbccddeeff\n";
}

} // namespace

// Returns an empty string on success, else the reason for the first failure; the files made up to
// then stay in the folder.
QString TestCertificates::make()
{
    // Checked up front so that a missing program gives a hint on installing it and not three
    // failed starts.
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        return QStringLiteral("the openssl command is not installed (scripts/setup installs it)");
    const QString dir = m_dir.path();
    const QStringList rsa = {"-newkey", "rsa:2048"};
    // The order counts: a step may read only what the extension files or earlier steps provide.
    // server.key, for example, comes before server.csr, which comes before each signedServer()
    // call. A new step belongs after the ones that make its inputs.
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
        // Self-signed roots (notca.key) without basicConstraints, and without keyCertSign.
        {"x509", "-req", "-in", "notca.csr", "-key", "notca.key", "-extfile", "nobc.ext", "-days", "3650",
         "-out", "nobc.pem"},
        signedServer("by-nobc", "nobc", {}, "notca"),
        {"x509", "-req", "-in", "notca.csr", "-key", "notca.key", "-extfile", "nokcs.ext", "-days", "3650",
         "-out", "nokcs.pem"},
        signedServer("by-nokcs", "nokcs", {}, "notca"),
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
        // A P-256 leaf under an intermediate on secp256k1 under a root on brainpoolP384r1.
        {"req", "-new", "-key", "ec.key", "-subj", "/CN=EC Server", "-out", "ec.csr"},
        {"req", "-new", "-key", "k1.key", "-subj", "/CN=K1 Intermediate", "-out", "k1.csr"},
        selfSigned("bp-root", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:brainpoolP384r1"}, "BP Root"),
        {"x509", "-req", "-in", "k1.csr", "-CA", "bp-root.pem", "-CAkey", "bp-root.key", "-CAcreateserial",
         "-extfile", "ca.ext", "-days", "3650", "-out", "k1-inter.pem"},
        {"x509", "-req", "-in", "ec.csr", "-CA", "k1-inter.pem", "-CAkey", "k1.key", "-CAcreateserial",
         "-days", "365", "-out", "ec-leaf.pem"},
        // ec.csr signed by a root on P-192 (96 bits).
        selfSigned("p192-root", {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-192"}, "P-192 Root"),
        {"x509", "-req", "-in", "ec.csr", "-CA", "p192-root.pem", "-CAkey", "p192-root.key",
         "-CAcreateserial", "-days", "365", "-out", "by-p192.pem"},
        // A server certificate for a key that cannot sign.
        {"genpkey", "-algorithm", "X25519", "-out", "x25519.key"},
        {"pkey", "-in", "x25519.key", "-pubout", "-out", "x25519.pub"},
        signedServer("x25519", "root", {"-force_pubkey", "x25519.pub"}),
        selfSigned("rsa2047", {"-newkey", "rsa:2047"}, "RSA 2047"),
        // Valid for a day: root.pem's predecessor, an unrelated root, a cross certificate of
        // root.pem by other-root.pem.
        {"req", "-x509", "-key", "root.key", "-subj", "/CN=Test Root", "-days", "1", "-out",
         "root-short.pem"},
        {"req", "-x509", "-key", "ec.key", "-subj", "/CN=Short", "-days", "1", "-out", "ec-short.pem"},
        {"req", "-new", "-key", "root.key", "-subj", "/CN=Test Root", "-out", "root.csr"},
        {"x509", "-req", "-in", "root.csr", "-CA", "other-root.pem", "-CAkey", "other-root.key",
         "-CAcreateserial", "-extfile", "ca.ext", "-days", "1", "-out", "cross.pem"},
        {"req", "-x509", "-key", "root.key", "-sha1", "-subj", "/CN=Test Root", "-days", "3650", "-out",
         "root-sha1.pem"},
        {"x509", "-in", "root.pem", "-trustout", "-addreject", "serverAuth", "-out", "root-reject.pem"},
        // Self-signed client certificates (ec.key) as the known list pins them.
        {"x509", "-in", "ec.pem", "-trustout", "-addreject", "clientAuth", "-out", "peer-reject.pem"},
        peer("peer-crit"),
        peer("peer-server"),
        peer("peer-ca"),
        {"rsa", "-in", "server.key", "-traditional", "-outform", "DER", "-out", "server-rsa.der"},
        {"ec", "-in", "ec.key", "-outform", "DER", "-out", "ec.der"},
        {"asn1parse", "-genconf", "pbkdf2-costly.cnf", "-noout", "-out", "pbkdf2-costly.der"},
        {"asn1parse", "-genconf", "scrypt-costly.cnf", "-noout", "-out", "scrypt-costly.der"},
    };
    // Each name must match the -extfile or -genconf argument of a step above. The scrypt values
    // ask for 128 * n * r = 128 * 1048576 * 8 bytes, which is 1 GiB, and the PBKDF2 count is the
    // largest signed 32-bit number.
    const QList<QPair<QString, QByteArray>> extensions = {
        {"notca.ext", "basicConstraints=CA:FALSE\n"},
        {"eku-client.ext", "extendedKeyUsage=clientAuth\n"},
        {"ku-certsign.ext", "keyUsage=critical,keyCertSign\n"},
        {"ca.ext", "basicConstraints=critical,CA:TRUE\nkeyUsage=keyCertSign,cRLSign\n"},
        {"nobc.ext", "subjectKeyIdentifier=hash\n"},
        {"nokcs.ext", "basicConstraints=critical,CA:TRUE\nkeyUsage=digitalSignature\n"},
        {"peer-crit.ext", "1.2.3.4=critical,ASN1:NULL\n"},
        {"peer-server.ext", "extendedKeyUsage=serverAuth\n"},
        {"peer-ca.ext", "basicConstraints=critical,CA:TRUE\nkeyUsage=keyCertSign,cRLSign\n"},
        {"pbkdf2-costly.cnf", costlyKey("PBKDF2", "iter=INTEGER:2147483647\n")},
        {"scrypt-costly.cnf", costlyKey("id-scrypt", "n=INTEGER:1048576\nr=INTEGER:8\np=INTEGER:1\n")},
    };
    // Has to come before the steps run, since openssl reads these files while signing and
    // generating.
    for (const auto &[name, text] : extensions)
        if (!writeText(path(name), text))
            return QStringLiteral("cannot write ") + name;
    QString why;
    // Stops at the first failure, as later steps would only fail for want of its files. Standard
    // output is not collected because the results go to files.
    for (const QStringList &step : steps)
        if (!runOpenssl(dir, step, nullptr, &why))
            return why;
    // openssl writes CR LF on Windows: LF everywhere keeps the expected texts the same.
    for (const QFileInfo &file : QDir(dir).entryInfoList({"*.pem", "*.key"}, QDir::Files)) {
        QFile f(file.filePath());
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("cannot read ") + file.fileName();
        // Hides the method bytes() inside this loop. The .der files are not matched by the loop's
        // filters: in them a CR LF pair would be data.
        const QByteArray bytes = f.readAll();
        f.close();
        // Replaces in a copy, since bytes is const, and leaves files without CR unwritten.
        if (bytes.contains('\r') && !writeText(file.filePath(), QByteArray(bytes).replace("\r\n", "\n")))
            return QStringLiteral("cannot write ") + file.fileName();
    }
    // Read only now because the steps write both files; here bytes() is the method again.
    const QByteArray rsaDer = bytes("server-rsa.der"), ec = bytes("ec.der");
    // RSAPrivateKey: version, n, e, d, p, q, dP, dQ, qInv; ECPrivateKey: version, scalar, ...
    const QList<QPair<QString, QByteArray>> made = {
        {"broken-key.pem", brokenPublicKey(bytes("server.pem"))},
        {"rsa-bad-prime.key", damagedKey("RSA PRIVATE KEY", rsaDer, 4, 2)},
        {"rsa-bad-d.key", damagedKey("RSA PRIVATE KEY", rsaDer, 3, 2)},
        {"rsa-bad-dp.key", damagedKey("RSA PRIVATE KEY", rsaDer, 6, 2)},
        {"ec-bad-scalar.key", damagedKey("EC PRIVATE KEY", ec, 1, 1)},
        {"pbkdf2-costly.key", pemText("ENCRYPTED PRIVATE KEY", bytes("pbkdf2-costly.der"))},
        {"scrypt-costly.key", pemText("ENCRYPTED PRIVATE KEY", bytes("scrypt-costly.der"))},
    };
    // The empty text that brokenPublicKey() returns when its pattern is absent is shorter than 40
    // bytes and ends the setup here.
    for (const auto &[name, text] : made)
        if (text.size() < 40 || !writeText(path(name), text))
            return QStringLiteral("cannot write ") + name;
    return QString();
}

QByteArray TestCertificates::bytes(const QString &name) const
{
    QFile f(path(name));
    // A file that cannot be opened gives the same empty result as an empty file, so a mistyped
    // name shows up only in what the caller does with it.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString TestCertificates::text(const QString &name) const
{
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Turns "@server.pem~crlf" into the text of server.pem with CR LF line ends. One form applies per
// call, and an unknown one leaves the text as it is.
QString TestCertificates::resolve(const QString &part) const
{
    // Text without a leading @ is meant literally and passes through unchanged.
    if (!part.startsWith(u'@'))
        return part;
    const QStringList nameAndForm = part.mid(1).split(u'~');
    QString text = this->text(nameAndForm.first());
    // value(1) is empty when there is no ~, so "@server.pem" matches none of the forms and yields
    // the plain file.
    const QString form = nameAndForm.value(1);
    // Relies on make() having removed each CR LF; otherwise the line ends would become CR CR LF.
    if (form == u"crlf")
        text.replace(u'\n', QStringLiteral("\r\n"));
    // Puts blanks and a tab after the dashes of the BEGIN and the END line alike.
    if (form == u"blanks")
        text.replace(QStringLiteral("-----\n"), QStringLiteral("-----  \t\n"));
    // The trailing dashes are part of the match, so both marker lines get the longer label and
    // still agree.
    if (form == u"x509")
        text.replace(QStringLiteral("CERTIFICATE-----"), QStringLiteral("X509 CERTIFICATE-----"));
    // Only the END line loses a letter, so the two markers no longer agree.
    if (form == u"endtypo")
        text.replace(QStringLiteral("END CERTIFICATE"), QStringLiteral("END CERTIFICAT"));
    if (form == u"bom")
        text.prepend(QChar(0xFEFF));
    // Cuts at the first END marker, which also drops any further blocks after it.
    if (form == u"noend")
        text.truncate(text.indexOf(QStringLiteral("-----END")));
    return text;
}

QString peerCertificate()
{
    QTemporaryDir dir;
    QByteArray pem;
    // No -out is given, so the certificate arrives on standard output and is caught in pem. The
    // key goes to the temporary folder and is deleted with it on return; each call makes a new
    // pair.
    if (runOpenssl(dir.path(),
                   {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj",
                    "/CN=Peer", "-days", "365", "-keyout", "peer.key"},
                   &pem))
        return QString::fromUtf8(pem);
    // A failed run is not reported as such: the caller gets text that does not parse as a
    // certificate.
    return QStringLiteral("not a certificate");
}
