/*
 * Tests how PEM text is read into a list of certificates, and what reading and lint do when the
 * certificate module cannot be used. initTestCase() makes the fixture certificates once, and the
 * data functions refer to them by name. The path of the module is a setting shared by the whole
 * process, so the tests that change it put it back before their first check: a failed check
 * returns at once and would leave the wrong module to the tests after it.
 */
#include "CertificateFixture.h"

#include "core/CertificateModule.h"
#include "core/CertificatePem.h"
#include "lint/CertificateLint.h"

#include <QtTest>

class TestCertificatePem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void files_data();
    void files();
    void withoutTheModule_data();
    void withoutTheModule();
    void moduleNeededFor_data();
    void moduleNeededFor();

private:
    // Filled once by initTestCase(), before the test functions run.
    TestCertificates m_certs;
};

void TestCertificatePem::initTestCase()
{
    MAKE_TEST_CERTIFICATES(m_certs);
}

void TestCertificatePem::files_data()
{
    QTest::addColumn<QStringList>("parts"); // "@name": a fixture file, else the text itself
    QTest::addColumn<QStringList>("stored"); // fixture files as the list stores them
    QTest::addColumn<QString>("error");

    // Short forms for the unaltered fixtures. Other rows add ~ and a word to a fixture's name to
    // get an altered form of it.
    const QString server = "@server.pem", root = "@root.pem";
    QTest::newRow("one") << QStringList{server} << QStringList{"server.pem"} << "";
    QTest::newRow("two, text around them")
        << QStringList{"Bag Attributes\n  friendlyName: x\n", server, "\r\n", root, "\n"}
        << QStringList{"server.pem", "root.pem"} << "";
    // Here and in the rows down to the byte-order marks, the expected text is that of the plain
    // fixture: the line ends, blanks and labels of the input must not reach the list.
    QTest::newRow("CR LF line ends") << QStringList{"@server.pem~crlf"} << QStringList{"server.pem"} << "";
    QTest::newRow("blanks after the boundaries")
        << QStringList{"@server.pem~blanks"} << QStringList{"server.pem"} << "";
    QTest::newRow("X509 CERTIFICATE, stored as CERTIFICATE")
        << QStringList{"@server.pem~x509"} << QStringList{"server.pem"} << "";
    QTest::newRow("TRUSTED CERTIFICATE, stored as CERTIFICATE")
        << QStringList{"@root-trusted.pem"} << QStringList{"root.pem"} << "";
    // libcrypto skips a byte-order mark where it starts reading a block, and only there.
    QTest::newRow("byte-order marks before each block")
        << QStringList{"@server.pem~bom", "@root.pem~bom"} << QStringList{"server.pem", "root.pem"} << "";
    QTest::newRow("two byte-order marks")
        << QStringList{QString(QChar(0xFEFF)), "@server.pem~bom"} << QStringList()
        << "line 1 looks like PEM but is outside any block";
    QTest::newRow("empty") << QStringList{""} << QStringList() << "no PEM certificate in the file";
    // Blocks are counted from 1. The good certificate in block 1 is not kept either, as one bad
    // block fails the whole file.
    QTest::newRow("a key") << QStringList{server, "@server.key"} << QStringList()
                           << "block 2 is a PRIVATE KEY, not a certificate";
    // The error names block 1, where the fault begins, and not the key that follows it.
    QTest::newRow("mistyped END, then a key")
        << QStringList{"@server.pem~endtypo", "@server.key"} << QStringList()
        << "block 1 begins as CERTIFICATE but ends as CERTIFICAT";
    QTest::newRow("END missing, then a key")
        << QStringList{"@server.pem~noend", "@server.key"} << QStringList() << "block 1 has no END line";
    QTest::newRow("END missing at the end")
        << QStringList{root, "@server.pem~noend"} << QStringList() << "block 2 has no END line";
    // {after server} is replaced in files(), because the number of lines in server.pem is known
    // only once the fixture is made.
    QTest::newRow("an END line between blocks")
        << QStringList{server, "-----END CERTIFICATE-----\n", root} << QStringList()
        << "line {after server} looks like PEM but is outside any block";
    QTest::newRow("a broken BEGIN line between blocks")
        << QStringList{server, "text -----BEGIN CERTIFICATE\n", root} << QStringList()
        << "line {after server} looks like PEM but is outside any block";
    QTest::newRow("not base64")
        << QStringList{"-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"} << QStringList()
        << "block 1 is not a readable certificate";
    QTest::newRow("public key that cannot be decoded")
        << QStringList{root, "@broken-key.pem"} << QStringList() << "block 2 is not a readable certificate";
}

void TestCertificatePem::files()
{
    QFETCH(QStringList, parts);
    QFETCH(QStringList, stored);
    QFETCH(QString, error);

    QByteArray bytes;
    for (const QString &part : parts)
        bytes += m_certs.resolve(part).toUtf8();
    error.replace("{after server}", QString::number(m_certs.text("server.pem").count(u'\n') + 1));
    // The entry put in beforehand shows both rules: a failed read leaves the list as it was, and a
    // successful one replaces its contents instead of adding to them.
    QStringList certificates{"untouched"};
    const FileResult r = readPemCertificates(bytes, certificates);
    QCOMPARE(r.error, error);
    QCOMPARE(r.ok, error.isEmpty());
    if (!r.ok) {
        QCOMPARE(certificates, QStringList{"untouched"});
        return;
    }
    QStringList expected;
    for (const QString &name : stored)
        expected.append(m_certs.text(name));
    QCOMPARE(certificates, expected);
}

// A module that is missing, broken or not this build's is named, and the reading and the checks
// fail instead of passing a certificate nobody looked at, or calling into a module whose types
// differ from the program's.
void TestCertificatePem::withoutTheModule_data()
{
    QTest::addColumn<QString>("module"); // "" for a file that is not a library
    QTest::addColumn<QString>("error"); // {file}: the module's file; {function}: what was called

    // The start shared by the errors of modules that load but do not fit; {file} is filled in by
    // the test.
    const QString unusable = "the module configurator-certificates cannot be used: {file} ";
    // The expected directory goes through QFileInfo and toNativeSeparators() so that it is spelled
    // as on the platform, with a drive on Windows.
    QTest::newRow("missing") << "/nonexistent/configurator-certificates"
                             << "the module configurator-certificates is not installed (not in "
                                    + QDir::toNativeSeparators(QFileInfo("/nonexistent/x").absolutePath())
                                    + ")";
    // Only the start of the message is given, since the rest is the system's own reason. The test
    // compares with startsWith() for that.
    QTest::newRow("not a library") << ""
                                   << "the module configurator-certificates cannot be loaded: ";
    QTest::newRow("another build") << FAKE_MODULE_OTHER_BUILD
                                   << unusable + "is of build 0.999+another-build, this program of build "
                                          + programBuildIdentity();
    QTest::newRow("another library") << FAKE_MODULE_UNRELATED
                                     << unusable + "has no function configuratorModuleBuild";
    // The build matches here, so the error is about the function asked for, and reading and lint
    // each name their own.
    QTest::newRow("this build, without the functions")
        << FAKE_MODULE_THIS_BUILD << unusable + "has no function {function}";
}

void TestCertificatePem::withoutTheModule()
{
    QFETCH(QString, module);
    QFETCH(QString, error);
    QTemporaryDir tmp;
    if (module.isEmpty()) {
        // The file takes the real module's name, so that it fails for its contents and not for its
        // name.
        module = tmp.filePath(QFileInfo(QStringLiteral(CERTIFICATE_MODULE_FILE)).fileName());
        // f is closed at the end of this block, so the text is on disk before the module is
        // loaded.
        QFile f(module);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("not a library") > 0);
    }
    error.replace("{file}", QDir::toNativeSeparators(module));
    setCertificateModuleFile(module);
    QStringList certificates;
    const FileResult read = readPemCertificates(m_certs.text("server.pem").toUtf8(), certificates);
    // Only the server certificate is set, which is enough for lint to need the module, as
    // moduleNeededFor_data() shows.
    CompiledTls tls;
    tls.server = m_certs.text("server.pem");
    const Result<QList<LintFinding>> lint = lintCertificates(tls, QDateTime::currentDateTimeUtc());
    // Set back before the checks below, which return at the first failure.
    setCertificateModuleFile(QStringLiteral(CERTIFICATE_MODULE_FILE));
    // replace() works on a copy, so error keeps its {function} for the lint message, which names
    // another symbol.
    const QString readError = QString(error).replace("{function}", DecodeCertificateSymbol);
    const QString lintError = QString(error).replace("{function}", LintCertificatesSymbol);
    QVERIFY2(!read.ok && read.error.startsWith(readError), qPrintable(read.error));
    QVERIFY2(!lint.ok
                 && lint.error.startsWith(QStringLiteral("the certificates cannot be checked: ") + lintError),
             qPrintable(lint.error));
    // A failed load must not be remembered: with the right path set again, the same process reads
    // the certificate.
    QVERIFY(readPemCertificates(m_certs.text("server.pem").toUtf8(), certificates).ok);
}

// Only TLS or a certificate or key text needs the module: without them lint checks the rest
// where the module is missing.
void TestCertificatePem::moduleNeededFor_data()
{
    QTest::addColumn<CompiledTls>("tls");
    QTest::addColumn<bool>("needed");
    // This text need not be a real certificate: the module is missing in this test, so only its
    // presence counts.
    const QString pem = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
    QTest::newRow("TLS off, no texts") << CompiledTls{} << false;
    // Texts of nothing but blanks and line ends count as absent, and a password alone does not
    // call for the module.
    QTest::newRow("TLS off, blank texts, a password")
        << CompiledTls{false, " \r\n", "secret", "\t", "\n", false, {}} << false;
    QTest::newRow("TLS on, no texts") << CompiledTls{true, {}, {}, {}, {}, false, {}} << true;
    QTest::newRow("TLS off, a key") << CompiledTls{false, pem, {}, {}, {}, false, {}} << true;
    QTest::newRow("TLS off, a server certificate") << CompiledTls{false, {}, {}, pem, {}, false, {}} << true;
    QTest::newRow("TLS off, a root certificate") << CompiledTls{false, {}, {}, {}, pem, false, {}} << true;
    QTest::newRow("known rows compiled") << CompiledTls{false, {}, {}, {}, {}, true, {{1, pem}}} << true;
}

void TestCertificatePem::moduleNeededFor()
{
    QFETCH(CompiledTls, tls);
    QFETCH(bool, needed);
    // The directory is empty, so the path set below leads to no module.
    QTemporaryDir empty;
    setCertificateModuleFile(empty.filePath("configurator-certificates"));
    const Result<QList<LintFinding>> lint = lintCertificates(tls, QDateTime::currentDateTimeUtc());
    setCertificateModuleFile(QStringLiteral(CERTIFICATE_MODULE_FILE));
    QCOMPARE(lint.ok, !needed);
    // Where the module is needed the error has to say that it is missing. Elsewhere lint succeeds,
    // and these settings give no findings.
    if (needed)
        QVERIFY2(lint.error.contains("the module configurator-certificates is not installed"),
                 qPrintable(lint.error));
    else
        QCOMPARE(lint.value, QList<LintFinding>());
}

QTEST_GUILESS_MAIN(TestCertificatePem)
#include "tst_certificate_pem.moc"
