/*
 * Holds the certificate lint to outside judges: the findings of lintCertificates are compared with
 * expected lines and, where a row asks for it, with verdicts of the openssl command. Fixture
 * certificates are made once before the tests and shared by the data functions and test bodies
 * through one member. The table-driven part writes configuration files, reads them back into a
 * CompiledTls and lints that at a chosen moment. The remaining tests fill a CompiledTls directly
 * to check the cache counters, the order of known-row findings and the edges of the expiry window.
 * One more compares decodeCertificate with libcrypto's own PEM reader on the same bytes.
 */
#include "CertificateFixture.h"

#include "core/FindingCodes.h"
#include "core/ConfigFile.h"
#include "crypto/CryptoTexts.h"
#include "crypto/OpenSsl.h"
#include "core/ParGen.h"
#include "base/Xml.h"
#include "lint/CertificateLint.h"
#include "text/Message.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include <QtTest>

// Qt Test runs the private slots in the order they are declared, initTestCase first. A slot whose
// name has a _data twin is run once per row of that twin's table, so the two names must stay in
// step.
class TestCertificateLint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findings_data();
    void findings();
    void resultsKeptByContent();
    void knownRowsAsOneByOne();
    void decodedAsLibcryptoReadsPem_data();
    void decodedAsLibcryptoReadsPem();
    void expiryWindow_data();
    void expiryWindow();

private:
    // Filled in initTestCase and read by the other slots, data functions included, which already
    // look up fixture texts while they build their rows.
    TestCertificates m_certs;
};

namespace {

// Moments at which a row is linted; findings() turns them into dates. The server ones are measured
// from the dates of server.pem, whatever certificate the row itself uses, while Now and
// InTwoMonths are measured from the clock.
enum class At { Now, BeforeServer, NearServerExpiry, AfterServer, AtServerExpiry, InTwoMonths };

// Which of the openssl command's verdicts a row holds lint to: the chain's (openssl verify as a
// TLS client), the key's (openssl pkey -check), each enabled known row's as a peer.
enum Judge { NoJudge = 0, ChainJudge = 1, KeyJudge = 2, PeerJudge = 4 };

// Fixture texts (TestCertificates::resolve); "+" joins several.
QString resolve(const TestCertificates &certs, const QString &names)
{
    QString all;
    for (const QString &part : names.split(u'+'))
        all += certs.resolve(part);
    return all;
}

// Expected lines are compared as whole strings, so this format has to match the way lint prints
// dates, down to the quoted UTC.
QString when(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm 'UTC'"));
}

// Rows "ENABLE|CERTIFICATE" exactly as a hand-edited file may hold them.
FileResult writeKnownList(const QString &path, const TestCertificates &certs, const QStringList &rows)
{
    // Each text is split at its first bar: "Y|@root.pem" gives Enable "Y" and the resolved root,
    // and "Y|" gives an enabled row with nothing after the bar.
    XmlDocument doc;
    XmlElement list = doc.createRoot(QStringLiteral("TLS_Server_Known_Cert"));
    for (const QString &row : rows) {
        XmlElement e = list.addChild(QStringLiteral("row"));
        e.setAttribute(QStringLiteral("Enable"), row.section(u'|', 0, 0));
        e.setAttribute(QStringLiteral("Certificate"), resolve(certs, row.section(u'|', 1)));
        e.setAttribute(QStringLiteral("Mnemonic"), QString());
    }
    return saveConfigFile(doc, path);
}

// openssl's own verdict on the chain: the server field's first certificate as the leaf, the
// rest as untrusted chain, the root field as the only trust anchors.
bool opensslVerifies(const QString &dir, const QString &server, const QString &root, const QDateTime &at)
{
    // The search starts one character past the first dash, so it cannot find the first BEGIN
    // marker again: with that marker at 0 it starts at 1, where four dashes are left instead of
    // five. The result is -1 when the field holds a single certificate.
    const qsizetype second = server.indexOf(QStringLiteral("-----BEGIN"), server.indexOf(u'-') + 1);
    // The file is a local of the lambda, so it is closed and flushed on return, before openssl
    // reads it.
    const auto write = [&](const QString &name, const QString &text) {
        QFile f(dir + u'/' + name);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
    };
    // The two -no options keep the machine's own trust stores out, so the verdict rests on
    // roots.pem alone. -attime replaces the clock with the moment lint was given; otherwise rows
    // about expired certificates would be compared at different times.
    QStringList args = {"verify",
                        "-no-CApath",
                        "-no-CAstore",
                        "-CAfile",
                        "roots.pem",
                        "-purpose",
                        "sslserver",
                        "-auth_level",
                        "2",
                        "-attime",
                        QString::number(at.toSecsSinceEpoch())};
    // With no second certificate, left(-1) returns the whole text, which is then the leaf. A file
    // that cannot be written gives false, the same result as a refusal by openssl.
    if (!write("roots.pem", root) || !write("leaf.pem", server.left(second)))
        return false;
    if (second > 0) {
        if (!write("chain.pem", server.mid(second)))
            return false;
        // Untrusted certificates may be used to build a path to a root but do not end it, which is
        // what an intermediate in the server field should do.
        args << "-untrusted"
             << "chain.pem";
    }
    // The leaf goes last because openssl takes the options before the file names. The names are
    // relative, so the command depends on being run in dir.
    return runOpenssl(dir, args << "leaf.pem");
}

bool writeFile(const QString &path, const QString &text)
{
    // The file is closed when this function returns. Callers join it to runOpenssl with &&, so
    // openssl starts after the text is on disk and is not started at all if writing failed.
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
}

// openssl pkey -check: the key opens and its parts fit together.
bool opensslChecksKey(const QString &dir, const QString &key, const QString &password)
{
    // The password is passed even when empty, so openssl gets an empty one instead of asking at a
    // terminal and blocking the test.
    return writeFile(dir + "/check.key", key)
           && runOpenssl(dir,
                         {"pkey", "-check", "-noout", "-in", "check.key", "-passin", "pass:" + password});
}

// openssl's verdict on a client presenting the certificate to a server that pins it.
bool opensslAcceptsPeer(const QString &dir, const QString &cert, const QDateTime &at)
{
    // The same file is both the trusted store and the certificate to verify, which is how pinning
    // is expressed here. -partial_chain is needed because openssl otherwise wants the chain to end
    // in a self-signed certificate, and a pinned one need not be.
    return writeFile(dir + "/peer.pem", cert)
           && runOpenssl(dir, {"verify", "-no-CApath", "-no-CAstore", "-partial_chain", "-CAfile", "peer.pem",
                               "-purpose", "sslclient", "-auth_level", "2", "-attime",
                               QString::number(at.toSecsSinceEpoch()), "peer.pem"});
}

} // namespace

void TestCertificateLint::initTestCase()
{
    // Qt Test calls this before the first data function; if a check fails here, the remaining
    // tests are not run.
    MAKE_TEST_CERTIFICATES(m_certs);
}

void TestCertificateLint::findings_data()
{
    // Rows stream their values in the order of these columns, and findings() fetches them by the
    // same names and types. A new column therefore needs a value in the row helper and in each row
    // below that calls newRow itself.
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("knownOn");
    QTest::addColumn<QStringList>("known"); // "ENABLE|CERTIFICATE"
    QTest::addColumn<At>("at");
    QTest::addColumn<int>("judge"); // Judge: the openssl verdicts that are lint's (true: the chain's)
    // "S " serious, "W " warning; {start}, {expiry}: the server's dates, {rootStart} the root's.
    QTest::addColumn<QStringList>("expected");

    // Names with "@" are fixture texts, resolved later in findings(). The two encrypted forms of
    // the server key both open with "secret", as the rows below show.
    const QString server = "@server.pem", root = "@root.pem", key = "@server.key", encKey = "@server-enc.key",
                  tradEncKey = "@server-trad-enc.key";
    // S("L0402") + "text": a serious finding on the server certificate with its code.
    auto line = [](const char *severity, const char *field) {
        // Builds the start of an expected line in two steps, first severity and field, then code:
        // S("L0402") gives "S L0402  ParGen.xml: TLS_Server_Server_Certificate: ". The two spaces
        // after the code are part of the compared text.
        return [=](const char *code) {
            return QStringLiteral("%1 %2  ParGen.xml: %3: ").arg(severity, code, field);
        };
    };
    const auto S = line("S", "TLS_Server_Server_Certificate"), R = line("S", "TLS_Server_Root_Certificate"),
               K = line("S", "TLS_Server_Key");
    // The same three fields as warnings. A finding that changes severity needs the other builder,
    // because the first letter is compared too.
    const auto WS = line("W", "TLS_Server_Server_Certificate"), WR = line("W", "TLS_Server_Root_Certificate"),
               WK = line("W", "TLS_Server_Key");
    const QStringList none;
    // Covers the rows about the server, root and key fields: the known list is off and empty. Rows
    // about known certificates call newRow directly.
    auto row = [&](const char *name, bool tls, const QString &s, const QString &r, const QString &k,
                   const QString &password, int judge, const QStringList &expected, At at = At::Now) {
        QTest::newRow(name) << tls << s << r << k << password << false << none << at << judge << expected;
    };

    // Both judges are asked, so openssl must accept the chain and open the encrypted key with the
    // same password.
    row("a matching set", true, server, root, encKey, "secret", ChainJudge | KeyJudge, {});
    row("unencrypted key, password unused", true, server, root, key, "secret", true, {});
    // A root holding a single blank counts as not set: with TLS off it is silent, and the next row
    // expects the "no root certificate is set" finding for it.
    row("TLS off, nothing set", false, "", " ", "", "", false, {});
    row("TLS on, nothing set", true, "", " ", "", "", false,
        {S("L0401") + "TLS is on but no server certificate is set",
         R("L0401") + "TLS is on but no root certificate is set",
         K("L0401") + "TLS is on but no private key is set"});
    // Carries correct BEGIN and END lines, but AAAA decodes to three zero bytes, which is no
    // certificate. It must be reported just like "hello", which has no PEM lines at all.
    const QString notPem = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
    row("texts that are not PEM", true, "hello", notPem, "a key", "", false,
        {S("L0402") + "not a PEM certificate", R("L0402") + "not a PEM certificate",
         K("L0413") + "not a PEM private key"});
    // Same texts as the row above with TLS off: codes and wording stay, and the severity drops
    // from serious to warning.
    row("TLS off: unused texts are not serious", false, "hello", notPem, "a key", "", false,
        {WS("L0402") + "not a PEM certificate", WR("L0402") + "not a PEM certificate",
         WK("L0413") + "not a PEM private key"});
    row("mistyped END line", true, resolve(m_certs, server).replace("END CERTIFICATE", "END CERTIFICAT"),
        root, key, "", false,
        {S("L0402") + "not a PEM certificate: block 1 begins as CERTIFICATE but ends as CERTIFICAT"});
    row("a key in the certificate field", true, key, root, key, "", false,
        {S("L0403") + "a PRIVATE KEY, not a certificate"});
    // One finding is expected: an undecodable public key must not also be reported as a wrong
    // signature or as a key that does not belong to the certificate.
    row("public key that cannot be decoded", true, "@broken-key.pem", root, key, "", true,
        {S("L0404") + "its public key cannot be decoded"});
    // One day before the server's start the root is not valid yet either, so both fields are
    // reported, each with its own date.
    row("not yet valid", true, server, root, key, "", true,
        {S("L0406") + "not valid before {start}", R("L0406") + "not valid before {rootStart}"},
        At::BeforeServer);
    // openssl verify accepts what expires within the month; lint warns ahead.
    row("expiring within 30 days", true, server, root, key, "", true,
        {"W L0433  ParGen.xml: TLS_Server_Server_Certificate: expires on {expiry}, in 10 days (warned within "
         "30)"},
        At::NearServerExpiry);
    row("expired", true, server, root, key, "", true, {S("L0407") + "expired on {expiry}"}, At::AfterServer);
    // The bound belongs to the expired side: at exactly notAfter the certificate has expired
    // already, and openssl has to agree at that second.
    row("expired at its notAfter itself", true, server, root, key, "", true,
        {S("L0407") + "expired on {expiry}"}, At::AtServerExpiry);
    // The two encrypted forms must give the same codes. "Secret" differs from the real password in
    // one capital, and an empty password has a code of its own, so the user learns whether it is
    // wrong or missing.
    for (const QString &k : {encKey, tradEncKey}) {
        const QByteArray form = k == encKey ? "PKCS#8" : "traditional";
        row(("wrong key password, " + form).constData(), true, server, root, k, "Secret", true,
            {K("L0416") + "the private key cannot be opened with its password"});
        row(("no key password, " + form).constData(), true, server, root, k, "", true,
            {K("L0414") + "the private key is encrypted and no key password is set"});
    }
    row("traditional encrypted key with its password", true, server, root, tradEncKey, "secret", true, {});
    row("key of another certificate", true, server, root, "@root.key", "", true,
        {K("L0419") + "the private key does not belong to the server certificate"});
    row("EC key with an RSA certificate", true, server, root, "@ec.key", "", true,
        {K("L0419") + "the private key does not belong to the server certificate"});
    row("root that did not sign", true, server, "@other-root.pem", key, "", true,
        {S("L0420") + "not signed by the root certificate"});
    // Being self-signed does not help a server certificate: what counts is whether the configured
    // root leads to it.
    row("self-signed server, another root", true, "@ec.pem", root, "@ec.key", "", true,
        {S("L0420") + "not signed by the root certificate"});
    row("EC pair, self-signed", true, "@ec.pem", "@ec.pem", "@ec.key", "", true, {});
    // The key file lacks the public point, yet no finding is expected, so comparing it with the
    // certificate must not treat the missing point as a mismatch.
    row("EC key stored without its public point", true, "@ec.pem", "@ec.pem", "@ec-nopub.key", "", true, {});
    const QString weak = " is RSA 1024, weaker than the 112-bit security TLS peers require";
    // The same weak pair fills all three fields, so the weakness is expected once per field and is
    // not merged into one finding.
    row("RSA 1024", true, "@weak.pem", "@weak.pem", "@weak.key", "", true,
        {S("L0409") + "its public key" + weak, R("L0409") + "its public key" + weak,
         K("L0409") + "the private key" + weak});
    // An elliptic curve key gives about half its size in security: 192 bits make 96, below the
    // required 112. The server's own key is fine here, so the root alone is reported.
    row("root on P-192", true, "@by-p192.pem", "@p192-root.pem", "@ec.key", "", true,
        {R("L0409") + "its public key is EC 192, weaker than the 112-bit security TLS peers require"});
    // 112 bits, what security level 2 asks for.
    row("RSA 2047", true, "@rsa2047.pem", "@rsa2047.pem", "@rsa2047.key", "", true, {});
    // Half of 224 is exactly 112, so the strength check passes and the curve is what is reported.
    // TLS is off, which makes both findings warnings.
    row("EC 224: strong enough, but on a curve peers do not offer", false, "@ec-weak.pem", "", "@ec-weak.key",
        "", false,
        {WS("L0410") + "its public key uses the curve secp224r1, which TLS 1.2 and 1.3 peers do not offer",
         WK("L0410") + "the private key uses the curve secp224r1, which TLS 1.2 and 1.3 peers do not offer"});
    // X25519 is a key agreement algorithm and cannot sign, so a server holding it cannot prove who
    // it is in a handshake.
    row("X25519 server key", true, "@x25519.pem", root, "@x25519.key", "", false,
        {S("L0411") + "its public key is X25519, a type TLS 1.2 and 1.3 peers cannot authenticate with",
         K("L0411") + "the private key is X25519, a type TLS 1.2 and 1.3 peers cannot authenticate with"});
    // Only the server's own key meets the peer's list of curves.
    row("intermediate on secp256k1, root on brainpoolP384r1", true, "@ec-leaf.pem+@k1-inter.pem",
        "@bp-root.pem", "@ec.key", "", true, {});
    // Each name gives a key with one part altered. The chain must still verify while openssl's key
    // check refuses, which shows that the damage is charged to the key field and not to the
    // certificates.
    for (const char *k : {"rsa-bad-prime", "rsa-bad-d", "rsa-bad-dp"})
        row(("RSA key whose parts do not fit: " + QByteArray(k)).constData(), true, server, root,
            "@" + QString::fromLatin1(k) + ".key", "", ChainJudge | KeyJudge,
            {K("L0418") + "the private key is damaged: its parts do not fit together"});
    row("EC key whose scalar does not give its point", true, "@ec.pem", "@ec.pem", "@ec-bad-scalar.key", "",
        ChainJudge | KeyJudge, {K("L0418") + "the private key is damaged: its parts do not fit together"});
    // Refused before deriving anything: opening them would take minutes.
    row("PBKDF2 with 2^31-1 iterations", true, "@ec.pem", "@ec.pem", "@pbkdf2-costly.key", "secret", false,
        {K("L0415")
         + "the private key asks for 2147483647 PBKDF2 iterations to open, beyond the limit of 10000000: "
           "encrypt it again with fewer"});
    // The cost is the product of the three parameters: 1048576 · 8 · 1 = 8388608, above the limit
    // of 2097152. The right password is supplied, so the refusal comes from the cost. No openssl
    // verdict is asked, since that would mean opening the key.
    row("scrypt with N=2^20, r=8", true, "@ec.pem", "@ec.pem", "@scrypt-costly.key", "secret", false,
        {K("L0415")
         + "the private key asks for scrypt with N=1048576, r=8, p=1 to open, beyond the limit of N·r·p = "
           "2097152: encrypt it again with a lower cost"});
    row("byte-order marks before the texts", true, "@server.pem~bom", "@root.pem~bom", "@server.key~bom", "",
        ChainJudge | KeyJudge, {});
    // A handshake works, but a secret sits in a field that is shown and exported as public.
    row("the key after the server certificate", true, server + "+" + key, root, key, "", false,
        {S("L0403") + "certificate 2: a PRIVATE KEY, not a certificate"});
    // A root is trusted because it is configured, not because of its signature on itself, so SHA-1
    // there is no finding. The row "SHA-1 signature" below shows the contrast for a server
    // certificate.
    row("root self-signed with SHA-1", true, server, "@root-sha1.pem", key, "", true, {});
    // Two independent findings on one certificate: the trust setting breaks the chain and is
    // serious, while the label is a warning.
    row("root whose trust rejects serverAuth", true, server, "@root-reject.pem", key, "", true,
        {R("L0425") + "its trust setting rejects serverAuth",
         WR("L0405")
             + "labelled TRUSTED CERTIFICATE, which the device may not accept: label it CERTIFICATE"});
    // Certificates off the verified chain are named, as warnings.
    const QString off = ", not on the verified chain: expired on ";
    // Sixty days ahead the short root has expired but the chain must still hold. The server
    // certificate has to remain valid for more than 90 days from now, or the 30-day expiry warning
    // would add a line to this row.
    row("an expired root before its renewal", true, server, "@root-short.pem+@root.pem", key, "", true,
        {WR("L0407") + "certificate 1 (\"Test Root\")" + off + "{expiry:root-short.pem}"}, At::InTwoMonths);
    // A field with several certificates numbers them from 1. Root 2 is on the chain, so its date
    // is serious and needs no name; root 1 is off it, so it is a warning and is named by its
    // subject.
    row("several roots, not yet valid", true, server, "@other-root.pem+@root.pem", key, "", true,
        {S("L0406") + "not valid before {start}", R("L0406") + "certificate 2: not valid before {rootStart}",
         WR("L0406")
             + "certificate 1 (\"Other Root\"), not on the verified chain: not valid before "
               "{start:other-root.pem}"},
        At::BeforeServer);
    row("an unrelated expired root", true, server, "@ec-short.pem+@root.pem", key, "", true,
        {WR("L0407") + "certificate 1 (\"Short\")" + off + "{expiry:ec-short.pem}"}, At::InTwoMonths);
    // The leaf reaches the root through the intermediate, so the expired cross certificate does no
    // harm to the chain and is a warning. It is the third block of the server field, hence
    // "certificate 3".
    row("an unused expired cross certificate", true, "@leaf.pem+@inter.pem+@cross.pem", root, key, "", true,
        {WS("L0407") + "certificate 3 (\"Test Root\")" + off + "{expiry:cross.pem}"}, At::InTwoMonths);
    // This row and the two after it share one code but give different reasons: no
    // basicConstraints, a key usage without keyCertSign, and CA:FALSE. The root field is blamed,
    // and no "not signed" finding on the server certificate may follow.
    row("root without basicConstraints", true, "@by-nobc.pem", "@nobc.pem", key, "", true,
        {R("L0421")
         + "not a CA certificate (no basicConstraints), so it cannot sign the server certificate"});
    row("root without keyCertSign", true, "@by-nokcs.pem", "@nokcs.pem", key, "", true,
        {R("L0421")
         + "not a CA certificate (its key usage lacks keyCertSign), so it cannot sign the server "
           "certificate"});
    row("root that is not a CA", true, "@by-notca.pem", "@notca.pem", key, "", true,
        {R("L0421") + "not a CA certificate (CA:FALSE), so it cannot sign the server certificate"});
    row("extended key usage for clients only", true, "@eku-client.pem", root, key, "", true,
        {S("L0423") + "its key usage or extended key usage does not allow a TLS server"});
    row("key usage for certificate signing only", true, "@ku-certsign.pem", root, key, "", true,
        {S("L0423") + "its key usage or extended key usage does not allow a TLS server"});
    row("SHA-1 signature", true, "@sha1.pem", root, key, "", true,
        {S("L0428") + "signed with SHA1, too weak for TLS peers"});
    // openssl verify does not judge curves; the handshake fails on them.
    row("curve secp256k1", true, "@k1.pem", "@k1.pem", "@k1.key", "", false,
        {S("L0410") + "its public key uses the curve secp256k1, which TLS 1.2 and 1.3 peers do not offer",
         K("L0410") + "the private key uses the curve secp256k1, which TLS 1.2 and 1.3 peers do not offer"});
    row("server and intermediate in the server field", true, "@leaf.pem+@inter.pem", root, key, "", true, {});
    // An intermediate is accepted in either field. Leaving it out altogether, two rows below,
    // gives the same code as a wrong root.
    row("intermediate in the root field", true, "@leaf.pem", "@root.pem+@inter.pem", key, "", true, {});
    row("several roots", true, server, "@other-root.pem+@root.pem", key, "", true, {});
    row("leaf without its intermediate", true, "@leaf.pem", root, key, "", true,
        {S("L0420") + "not signed by the root certificate"});
    // Warnings even with TLS on, because such a type may work on some devices; the Ed25519 row
    // expects the same.
    row("RSA-PSS pair", true, "@pss.pem", "@pss.pem", "@pss.key", "", false,
        {WS("L0412") + "its public key is RSA-PSS, a type the device may not support",
         WR("L0412") + "its public key is RSA-PSS, a type the device may not support",
         WK("L0412") + "the private key is RSA-PSS, a type the device may not support"});
    row("Ed25519 pair", true, "@ed25519.pem", "@ed25519.pem", "@ed25519.key", "", false,
        {WS("L0412") + "its public key is ED25519, a type the device may not support",
         WR("L0412") + "its public key is ED25519, a type the device may not support",
         WK("L0412") + "the private key is ED25519, a type the device may not support"});
    row("labels X509 and TRUSTED CERTIFICATE", true, "@server.pem~x509", "@root-trusted.pem", key, "", false,
        {WS("L0405") + "labelled X509 CERTIFICATE, which the device may not accept: label it CERTIFICATE",
         WR("L0405")
             + "labelled TRUSTED CERTIFICATE, which the device may not accept: label it CERTIFICATE"});

    // The known list as the compiler reads it: only an exact Y, rows after a blank one too.
    const QStringList known = {"Y|@root.pem", "Y|garbage", "Y|@root.pem~crlf",  "N|@root.pem",      "y|junk",
                               "Y|@weak.pem", "Y|",        "Y|@broken-key.pem", "Y|@other-root.pem"};
    // The number after "row" is the position in the list, counting rows that are not enabled. Rows
    // 4 ("N") and 5 ("y") yield nothing but still take their numbers, so the weak certificate is
    // row 6. Row 3 differs from row 1 in line ends alone and is still its duplicate: certificates
    // are compared, not texts.
    const QString T = "TLS_Known_Cert.xml: row ";
    // The cast to int is needed because Qt Test requires a streamed value to have exactly the
    // column's type, and an enum value does not.
    QTest::newRow("known list") << true << server << root << key << "" << true << known << At::Now
                                << int(PeerJudge)
                                << QStringList{"S L0402  " + T + "2: not a PEM certificate",
                                               "W L0432  " + T + "3: the same certificate as row 1",
                                               "S L0409  " + T + "6: its public key" + weak,
                                               "S L0430  " + T + "7: enabled, but without a certificate",
                                               "S L0404  " + T + "8: its public key cannot be decoded"};
    // Each row as the certificate a client presents to a server that pins it.
    const QStringList peers = {"Y|@ec.pem",      "Y|@peer-crit.pem",   "Y|@peer-server.pem",
                               "Y|@peer-ca.pem", "Y|@peer-reject.pem", "Y|@server.pem"};
    // Rows 1 and 6 must pass. Row 5 is the certificate of row 1 with a trust setting added: it
    // counts as a duplicate, so trust settings play no part in that comparison, yet it still gets
    // its own findings for trust and label.
    QTest::newRow("known rows as peers")
        << true << server << root << key << "" << true << peers << At::Now << int(PeerJudge)
        << QStringList{
               "S L0427  " + T + "2: it has a critical extension that TLS peers do not know",
               "S L0431  " + T + "3: its key usage or extended key usage does not allow a TLS client",
               "S L0431  " + T
                   + "4: a CA certificate, whose key usage or extended key usage does not allow a TLS "
                     "client",
               "S L0425  " + T + "5: its trust setting rejects clientAuth",
               "W L0432  " + T + "5: the same certificate as row 1",
               "W L0405  " + T
                   + "5: labelled TRUSTED CERTIFICATE, which the device may not accept: label it "
                     "CERTIFICATE"};
    // The same faulty rows give no finding when the known list is off, nor in the next row, where
    // the list is on but TLS is off.
    QTest::newRow("known list off") << true << server << root << key << "" << false << known << At::Now
                                    << int(NoJudge) << QStringList();
    QTest::newRow("known list with TLS off")
        << false << ""
        << ""
        << ""
        << "" << true << known << At::Now << int(NoJudge) << QStringList();
}

void TestCertificateLint::findings()
{
    QFETCH(bool, tls);
    QFETCH(QString, server);
    QFETCH(QString, root);
    QFETCH(QString, key);
    QFETCH(QString, password);
    QFETCH(bool, knownOn);
    QFETCH(QStringList, known);
    QFETCH(At, at);
    QFETCH(int, judge);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    // Starts from defaults and sets just the TLS fields, then saves and reads back. Lint thus sees
    // texts that went through the XML files, including line ends, blanks and Enable values, and
    // not the strings of the table.
    ParGenData p = defaultParGen();
    p.TLS_Server_Enable = tls;
    p.TLS_Server_Enable_Known_Cert = knownOn;
    p.TLS_Server_Server_Certificate = resolve(m_certs, server);
    p.TLS_Server_Root_Certificate = resolve(m_certs, root);
    p.TLS_Server_Key = resolve(m_certs, key);
    p.TLS_Server_Key_Password = password;
    const QString parGen = dir.filePath("ParGen.xml"), list = dir.filePath("TLS_Known_Cert.xml");
    QVERIFY(Save_ParGen(parGen, p).ok);
    QVERIFY(writeKnownList(list, m_certs, known).ok);
    CompiledTls compiled;
    QVERIFY(readCompiledTls(parGen, list, compiled).ok);

    // Decoded for every row, since {start}, {expiry} and the moment are taken from these two
    // fixtures even when the row tests other certificates.
    const X509Ptr cert = decodeCertificate(m_certs.text("server.pem").toUtf8());
    const X509Ptr rootCert = decodeCertificate(m_certs.text("root.pem").toUtf8());
    QVERIFY(cert && rootCert);
    const QDateTime start = certificateStart(cert.get()), expiry = certificateExpiry(cert.get());
    const QDateTime moment = at == At::BeforeServer       ? start.addDays(-1)
                             : at == At::NearServerExpiry ? expiry.addDays(-10)
                             : at == At::AfterServer      ? expiry.addSecs(60)
                             : at == At::AtServerExpiry   ? expiry
                             : at == At::InTwoMonths      ? QDateTime::currentDateTimeUtc().addDays(60)
                                                          : QDateTime::currentDateTimeUtc();
    // Gathered in one pass: the printed lines for the exact comparison, and which parts drew a
    // serious finding for the openssl comparison. Warnings do not count as refusals, since openssl
    // accepts those certificates.
    QStringList lines;
    bool chainFound = false, keyFound = false;
    QSet<int> peersRefused;
    const Result<QList<LintFinding>> findings = lintCertificates(compiled, moment);
    QVERIFY2(findings.ok, qPrintable(findings.error));
    for (const LintFinding &f : findings.value) {
        lines.append((f.severity == LintSeverity::Serious ? "S " : "W ") + findingLine(f));
        // Any finding lint produces must have a code in the published list, whether or not the row
        // expected it.
        QVERIFY2(isListedCode(f.code), qPrintable(f.code));
        const bool serious = f.severity == LintSeverity::Serious;
        chainFound |=
            serious
            && (f.where == u"TLS_Server_Server_Certificate" || f.where == u"TLS_Server_Root_Certificate");
        keyFound |= serious && f.where == u"TLS_Server_Key";
        // The place reads like "row 6"; the part after the blank becomes the number 6, counted
        // from 1.
        if (serious && f.file == u"TLS_Known_Cert.xml")
            peersRefused.insert(f.where.section(u' ', 1).toInt());
    }
    // These replacements need the closing brace right after the word, so they leave
    // "{expiry:root-short.pem}" untouched for the loop below.
    for (QString &e : expected)
        e.replace("{start}", when(start))
            .replace("{expiry}", when(expiry))
            .replace("{rootStart}", when(certificateStart(rootCert.get())));
    // "{start:name}", "{expiry:name}": a fixture certificate's dates.
    static const QRegularExpression dateOf(QStringLiteral("\\{(start|expiry):([^}]+)\\}"));
    // Handles the first placeholder of this kind in a line, which is enough for the rows above; a
    // line naming two different fixtures would need a loop.
    for (QString &e : expected)
        if (const QRegularExpressionMatch m = dateOf.match(e); m.hasMatch()) {
            const X509Ptr named = decodeCertificate(m_certs.bytes(m.captured(2)));
            e.replace(m.captured(0), when(m.captured(1) == u"start" ? certificateStart(named.get())
                                                                    : certificateExpiry(named.get())));
        }
    // Sorting both sides leaves the order of findings out of this test; knownRowsAsOneByOne checks
    // it for known rows.
    lines.sort();
    expected.sort();
    QCOMPARE(lines, expected);
    // Agreement is required in both directions: a serious finding where openssl accepts fails the
    // row, and so does silence where openssl refuses.
    if (judge & ChainJudge)
        QCOMPARE(!chainFound, opensslVerifies(dir.path(), p.TLS_Server_Server_Certificate,
                                              p.TLS_Server_Root_Certificate, moment));
    if (judge & KeyJudge)
        QCOMPARE(!keyFound, opensslChecksKey(dir.path(), p.TLS_Server_Key, password));
    // Table indexes start at 0 and rows at 1, hence n + 1. Rows without an exact "Y|" are passed
    // over because lint does not judge them, and mid(2) cuts that prefix off.
    for (int n = 0; (judge & PeerJudge) && n < known.size(); ++n)
        if (known[n].startsWith("Y|"))
            QCOMPARE(!peersRefused.contains(n + 1),
                     opensslAcceptsPeer(dir.path(), resolve(m_certs, known[n].mid(2)), moment));
}

// A second check of the same texts decodes and opens nothing again, and a changed text or
// password is never judged by what was kept for the old one.
void TestCertificateLint::resultsKeptByContent()
{
    CompiledTls tls{
        true, m_certs.text("server-enc.key"), "secret", m_certs.text("server.pem"), m_certs.text("root.pem"),
        true, {{1, m_certs.text("ec.pem")}}};
    const QDateTime at = QDateTime::currentDateTimeUtc();
    // Called before the first check so that the counts below start from a known state; earlier
    // tests in this process have used the same fixtures.
    certificateCache(true);
    const Result<QList<LintFinding>> first = lintCertificates(tls, at);
    QVERIFY2(first.ok, qPrintable(first.error));
    const CertificateCacheCounts read = certificateCache();
    // Three certificates are decoded, namely server, root and the one known row, and one private
    // key is opened.
    QCOMPARE(read.decoded, 3);
    QCOMPARE(read.opened, 1);
    QCOMPARE(lintCertificates(tls, at).value, first.value);
    QCOMPARE(certificateCache().decoded, read.decoded);
    QCOMPARE(certificateCache().opened, read.opened);

    // A new password with the same key text must open the key again, so the count goes up by one
    // and the wrong-password finding appears. Reusing the kept result would hide the mistake.
    tls.keyPassword = "not the secret";
    const QList<LintFinding> wrong = lintCertificates(tls, at).value;
    QVERIFY(std::any_of(wrong.begin(), wrong.end(),
                        [](const LintFinding &f) { return f.code == FindingCode::KeyWrongPassword; }));
    QCOMPARE(certificateCache().opened, read.opened + 1);
    tls.keyPassword = "secret";
    // One new text means one more decoding: root and known row are still taken from the cache, and
    // the run with the wrong password decoded nothing either.
    tls.server = m_certs.text("weak.pem");
    QVERIFY(lintCertificates(tls, at).value != first.value);
    QCOMPARE(certificateCache().decoded, read.decoded + 1);
}

// The rows are checked on several threads at once: the findings are still each row's own, in
// the rows' order, a repeated certificate named after the row it repeats.
void TestCertificateLint::knownRowsAsOneByOne()
{
    // Rows 1, 4 and 7 are the same certificate, as are 5 and 10. Broken, empty and faulty rows lie
    // between them, so that rows differ in their findings and probably in the time they take.
    const QStringList texts{"@ec.pem",          "junk",     "",        "@ec.pem",      "@weak.pem",
                            "@server.pem",      "@ec.pem",  "@k1.pem", "@ed25519.pem", "@weak.pem",
                            "@peer-server.pem", "@root.pem"};
    CompiledTls tls{true,
                    m_certs.text("server-enc.key"),
                    "secret",
                    m_certs.text("server.pem"),
                    m_certs.text("root.pem"),
                    true,
                    {}};
    for (int n = 0; n < texts.size(); ++n)
        tls.known.append({n + 1, m_certs.resolve(texts[n])});
    const QDateTime at = QDateTime::currentDateTimeUtc();
    const QList<LintFinding> all = lintCertificates(tls, at).value;
    QList<LintFinding> oneByOne;
    // Each row is linted alone but keeps its number, so its findings can be compared as they are.
    // The copy still holds the server fields, whose findings return on each pass and are filtered
    // out by file.
    for (const auto &row : tls.known) {
        CompiledTls single = tls;
        single.known = {row};
        for (const LintFinding &f : lintCertificates(single, at).value)
            if (f.file == "TLS_Known_Cert.xml")
                oneByOne.append(f);
    }
    QList<LintFinding> known;
    QStringList repeats;
    for (const LintFinding &f : all) {
        // Duplicates are set apart because a row checked alone has nothing to repeat. Its other
        // findings stay in the comparison, so the repeated weak certificate in row 10 must still
        // be reported as weak.
        if (f.code == FindingCode::KnownDuplicate)
            repeats.append(f.where + " " + f.text);
        else if (f.file == "TLS_Known_Cert.xml")
            known.append(f);
    }
    QCOMPARE(known, oneByOne);
    // A repeat names the first row with that certificate: row 7 points to row 1, not to row 4.
    QCOMPARE(repeats, (QStringList{"row 4 " + tx(CryptoText::KnownDuplicate, {"1"}),
                                   "row 7 " + tx(CryptoText::KnownDuplicate, {"1"}),
                                   "row 10 " + tx(CryptoText::KnownDuplicate, {"5"})}));
    // An order that depends on thread timing could come out right once by chance, so the whole
    // result is compared over several runs.
    for (int run = 0; run < 5; ++run)
        QCOMPARE(lintCertificates(tls, at).value, all);
}

namespace {

// A PEM block of the DER in lines of width, with ending after each line.
QByteArray pemBlock(const QByteArray &label, const QByteArray &der, int width,
                    const QByteArray &ending = "\n")
{
    // With a width of 64 each full line carries 48 bytes of DER; the last line may be shorter.
    // Label, width and line ending are parameters so that the rows below can vary one at a time.
    const QByteArray digits = der.toBase64();
    QByteArray out = "-----BEGIN " + label + "-----" + ending;
    for (qsizetype i = 0; i < digits.size(); i += width)
        out += digits.mid(i, width) + ending;
    return out + "-----END " + label + "-----" + ending;
}

QByteArray derOf(X509 *cert)
{
    // Starting from a null pointer makes i2d_X509 allocate the buffer, which is why it is freed
    // here. A null certificate or a failed encoding gives an empty array, so two failed decodings
    // compare as equal. Trust settings are not part of this encoding.
    unsigned char *bytes = nullptr;
    const int size = cert ? i2d_X509(cert, &bytes) : 0;
    const QByteArray der(reinterpret_cast<const char *>(bytes), qMax(size, 0));
    OPENSSL_free(bytes);
    return der;
}

} // namespace

// Long certificates are decoded without libcrypto's PEM reader when laid out as it writes them:
// every layout, usual or not, decodes to what that reader makes of it, or fails as it fails.
void TestCertificateLint::decodedAsLibcryptoReadsPem_data()
{
    QTest::addColumn<QByteArray>("pem");
    const X509Ptr cert = decodeCertificate(m_certs.bytes("server.pem"));
    QVERIFY(cert);
    const QByteArray der = derOf(cert.get());
    // The layout libcrypto writes, 64 digits to a line. The rows below copy it before changing it,
    // as insert, replace and remove work in place.
    const QByteArray usual = pemBlock("CERTIFICATE", der, 64);
    QTest::newRow("as written") << usual;
    QTest::newRow("no line end after END") << usual.chopped(1);
    QTest::newRow("CRLF") << pemBlock("CERTIFICATE", der, 64, "\r\n");
    QTest::newRow("lines of 76") << pemBlock("CERTIFICATE", der, 76);
    QTest::newRow("lines of 48") << pemBlock("CERTIFICATE", der, 48);
    QTest::newRow("TRUSTED CERTIFICATE") << m_certs.bytes("root-trusted.pem");
    QTest::newRow("DER with bytes after it") << pemBlock("CERTIFICATE", der + "\x05\x00", 64);
    // The blank line after the header is what separates PEM headers from the base64 body.
    QTest::newRow("a header line") << QByteArray(usual).insert(usual.indexOf('\n') + 1, "Comment: peer\n\n");
    // The line end plus 10 is the tenth digit of the first body line, well inside it; the next two
    // rows change the same place.
    QTest::newRow("a space in a line") << QByteArray(usual).insert(usual.indexOf('\n') + 10, ' ');
    QTest::newRow("a digit that is none") << QByteArray(usual).replace(usual.indexOf('\n') + 10, 1, "!");
    QTest::newRow("padding in the middle") << QByteArray(usual).replace(usual.indexOf('\n') + 10, 1, "=");
    QTest::newRow("an empty line") << QByteArray(usual).insert(usual.indexOf('\n') + 1, '\n');
    // Removes the last character before the END line, so the number of base64 characters is no
    // longer a multiple of four.
    QTest::newRow("the last line cut") << QByteArray(usual).remove(usual.lastIndexOf("\n-----END") - 1, 1);
    QTest::newRow("no body") << QByteArray("-----BEGIN CERTIFICATE-----\n-----END CERTIFICATE-----\n");
    QTest::newRow("no END line") << usual.left(usual.indexOf("-----END"));
}

void TestCertificateLint::decodedAsLibcryptoReadsPem()
{
    QFETCH(QByteArray, pem);
    const BioPtr bio = memoryBio(pem);
    const X509Ptr expected(PEM_read_bio_X509_AUX(bio.get(), nullptr, nullptr, nullptr));
    // A failed read leaves entries in the thread's OpenSSL error queue; clearing them lets
    // decodeCertificate start with an empty one.
    ERR_clear_error();
    const X509Ptr decoded = decodeCertificate(pem);
    // Success is compared first, so a difference there is reported plainly; the bytes then show
    // that both readers decoded the same certificate.
    QCOMPARE(bool(decoded), bool(expected));
    QCOMPARE(derOf(decoded.get()), derOf(expected.get()));
}

// The expiry warning's edges: DAYS ahead of notAfter is outside the window, a second less inside;
// with 0 days only an expiry itself is found. Each finding carries the date and whole days left.
void TestCertificateLint::expiryWindow_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<qint64>("secondsBefore"); // the checked moment, before the server's notAfter
    QTest::addColumn<bool>("known"); // server.pem as an enabled known certificate as well
    QTest::addColumn<QStringList>("codes"); // "CODE days_left"

    // Typed as qint64 so that products such as 30 * day have the column's type; the literal
    // seconds below are wrapped for the same reason.
    const qint64 day = 86400;
    QTest::newRow("at DAYS: not yet") << 30 << 30 * day << false << QStringList{};
    // Days left are whole days: 30 · 86400 - 1 = 2591999 seconds is just short of 30 days and
    // gives 29.
    QTest::newRow("a second inside DAYS") << 30 << 30 * day - 1 << false << QStringList{"L0433 29"};
    QTest::newRow("a known one has its own code")
        << 30 << 3 * day << true << QStringList{"L0433 3", "L0434 3"};
    QTest::newRow("0 days: a second before, nothing") << 0 << qint64(1) << false << QStringList{};
    QTest::newRow("0 days: at notAfter, expired") << 0 << qint64(0) << false << QStringList{"L0407 0"};
    // A negative distance puts the moment after notAfter: one day later the finding carries -1.
    QTest::newRow("a day after: -1") << 7 << -day << false << QStringList{"L0407 -1"};
    QTest::newRow("a wide window") << 300 << 299 * day << false << QStringList{"L0433 299"};
}

void TestCertificateLint::expiryWindow()
{
    QFETCH(int, days);
    QFETCH(qint64, secondsBefore);
    QFETCH(bool, known);
    QFETCH(QStringList, codes);

    const X509Ptr cert = decodeCertificate(m_certs.bytes("server.pem"));
    QVERIFY(cert);
    const QDateTime expiry = certificateExpiry(cert.get());
    CompiledTls tls{
        true, m_certs.text("server.key"), {}, m_certs.text("server.pem"), m_certs.text("root.pem"), known,
        {}};
    // With the same certificate in both places, one expiry is expected under two codes, one for
    // the server field and one for the known row.
    if (known)
        tls.known.append({1, m_certs.text("server.pem")});
    // Subtracting the distance from notAfter gives the checked moment, so the test does not depend
    // on today's date.
    const Result<QList<LintFinding>> found = lintCertificates(tls, expiry.addSecs(-secondsBefore), days);
    QVERIFY2(found.ok, qPrintable(found.error));
    QStringList got;
    for (const LintFinding &f : found.value) {
        // Only the server certificate expires before the root.
        if (f.code == u"L0406" || f.code == u"L0431")
            continue;
        // The two codes skipped above concern the start of validity and the client usage, so they
        // would fail the date comparison below or add entries that no row lists.
        got << f.code + u' ' + QString::number(f.daysLeft);
        QCOMPARE(f.notAfter, expiry);
    }
    // The rows write their codes in sorted order already, so sorting this side is enough; a new
    // row has to keep to that.
    got.sort();
    QCOMPARE(got, codes);
}

// Provides main with a QCoreApplication, so the tests run without a display. The moc file is
// included after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestCertificateLint)
#include "tst_certificate_lint.moc"
