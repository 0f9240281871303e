#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Certificates and keys made with the openssl command for one test run:
// root.pem/.key (CA), server.pem/.key signed by it (server-enc.key: the same key
// under the password "secret", server-trad-enc.key: so in the traditional form with
// Proc-Type and DEK-Info lines), other-root.pem/.key, weak.pem/.key (RSA 1024),
// ec.pem/.key (P-256, ec-nopub.key: without its public point), ec-weak.pem/.key (P-224),
// k1.pem/.key (secp256k1), pss.pem/.key (RSA-PSS), ed25519.pem/.key, root-trusted.pem (root.pem
// as TRUSTED CERTIFICATE), broken-key.pem (server.pem with an undecodable public key).
// Signed with server.key: by-notca.pem (by notca.pem, CA:FALSE), eku-client.pem (client use
// only), by-nobc.pem (by nobc.pem, without basicConstraints), by-nokcs.pem (by nokcs.pem, a CA
// without keyCertSign), ku-certsign.pem (key usage certificate signing only), sha1.pem (SHA-1 signature),
// leaf.pem (by inter.pem, an intermediate CA under root.pem).
// ec-leaf.pem (ec.key) by k1-inter.pem (k1.key, secp256k1) by bp-root.pem (brainpoolP384r1);
// by-p192.pem (ec.key) by p192-root.pem (P-192); x25519.pem/.key (by root.pem); rsa2047.pem/.key; valid for a
// day only: root-short.pem (root.key, root.pem's subject), ec-short.pem, cross.pem (root.key by
// other-root.pem); root-sha1.pem (root.key, self-signed with SHA-1); root-reject.pem (root.pem, trust
// rejecting serverAuth). Self-signed with ec.key: peer-reject.pem (trust rejecting clientAuth), peer-crit.pem
// (an unknown critical extension), peer-server.pem (serverAuth only), peer-ca.pem (a CA for certificate
// signing only). Keys whose parts do not fit: rsa-bad-prime.key, rsa-bad-d.key, rsa-bad-dp.key
// (server.key's), ec-bad-scalar.key (ec.key's); pbkdf2-costly.key (2^31-1 iterations), scrypt-costly.key
// (N=2^20, r=8): neither ever opens.
class TestCertificates
{
public:
    // Empty when all were made, else why not (the tests skip then).
    QString make();
    QString text(const QString &name) const;
    QByteArray bytes(const QString &name) const;
    // "@name" is the text of a file of these, "@name~form" that text changed: "x509" relabelled
    // X509 CERTIFICATE, "crlf" with CR LF line ends, "blanks" with blanks after the BEGIN and
    // END lines, "bom" after a UTF-8 byte-order mark, "endtypo" with END CERTIFICAT, "noend" cut before its
    // END line. Anything else is the text itself.
    QString resolve(const QString &part) const;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Runs the openssl command in dir: true when it exits with 0; out gets its output, why (on a
// failure) the command and what it said.
bool runOpenssl(const QString &dir, const QStringList &args, QByteArray *out = nullptr,
                QString *why = nullptr);

// A self-signed certificate of CN=Peer; "not a certificate" without the openssl command.
QString peerCertificate();

// Makes certs in a test function: skips clearly without the openssl command, fails
// when openssl fails.
#define MAKE_TEST_CERTIFICATES(certs)                                                                        \
    do {                                                                                                     \
        const QString why = (certs).make();                                                                  \
        if (why.contains(QLatin1String("not installed")))                                                    \
            QSKIP(qPrintable(why));                                                                          \
        QVERIFY2(why.isEmpty(), qPrintable(why));                                                            \
    } while (false)
