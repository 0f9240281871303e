#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates and keys made with the openssl command for one test run:
// root.pem/.key (CA), server.pem/.key signed by it (server-enc.key: the same key
// under the password "secret"), other-root.pem/.key, weak.pem/.key (RSA 1024),
// ec.pem/.key (P-256), ec-weak.pem/.key (P-224).
class TestCertificates
{
public:
    // Empty when all were made, else why not (the tests skip then).
    QString make();
    QString text(const QString &name) const;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Why the certificate tests cannot run here, or empty.
QString certificateBackendMissing();

// Makes certs in a test function: skips clearly without the TLS back end or the
// openssl command, fails when openssl fails.
#define MAKE_TEST_CERTIFICATES(certs)                                                              \
    do {                                                                                           \
        if (const QString missing = certificateBackendMissing(); !missing.isEmpty())               \
            QSKIP(qPrintable(missing));                                                            \
        const QString why = (certs).make();                                                        \
        if (why.contains(QLatin1String("not installed")))                                          \
            QSKIP(qPrintable(why));                                                                \
        QVERIFY2(why.isEmpty(), qPrintable(why));                                                  \
    } while (false)
