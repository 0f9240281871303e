/*
 * Turns a configuration's TLS settings into a CompiledTls and puts questions about it to the
 * certificate module. Files on disk and a loaded Configuration both pass through tlsOf, so the
 * same content is read the same way from either. The questions look up a module function by
 * symbol, and most turn a failed lookup into a failed Result. lintCertificates asks
 * needsCertificateModule first, so a configuration without TLS material gets an empty success and
 * no lookup.
 */
#include "lint/CertificateLint.h"

#include "compiler/Bank1.h"
#include "compiler/Bank2.h"
#include "base/TextRules.h"
#include "base/Xml.h"
#include "core/CertificateModule.h"
#include "core/ConfigFile.h"
#include "core/Configuration.h"
#include "lint/LintTexts.h"
#include "text/Message.h"
#include "text/TextTable.h"

namespace {

// parGen is null for a missing file.
CompiledTls tlsOf(const XmlDocument *parGen, const XmlDocument &knownCerts)
{
    Bank1Block block;
    TIEC61850 model;
    QString ntp;
    QList<int> rows;
    Reset_Bank1(block);
    Reset_Server_Model(model);
    // Without ParGen the model keeps what the resets above put there. block and ntp are passed
    // because the reader asks for them; the result is built from model alone.
    if (parGen)
        readCommunicationParametersFrom(*parGen, block, model, ntp);
    readKnownCertsFrom(knownCerts, model, &rows);
    const TTLS_Bank &t = model.TLS_Data;
    CompiledTls tls{model.TLS_Enable == 1,
                    decodeUtf8(t.key),
                    decodeUtf8(t.Key_Password),
                    decodeUtf8(t.Server_Cert.Certificate),
                    decodeUtf8(t.Root_Cert.Certificate),
                    knownListWritten(model),
                    {}};
    // Pairs each known certificate with the number at the same index of rows; stopping at the
    // shorter list keeps both lookups in range.
    for (int n = 0; n < t.Known_Cert.size() && n < rows.size(); ++n)
        tls.known.append({rows[n], decodeUtf8(t.Known_Cert[n].Certificate)});
    return tls;
}

} // namespace

FileResult readCompiledTls(const QString &parGenFile, const QString &knownCertFile, CompiledTls &tls)
{
    XmlDocument parGen, knownCerts;
    bool parGenThere = false, knownThere = false;
    // Both files are loaded before either result is looked at; when both fail, ParGen's error is
    // returned. tls stays untouched on failure.
    for (const FileResult &step : {loadConfigFile(parGenFile, parGen, parGenThere),
                                   loadConfigFile(knownCertFile, knownCerts, knownThere)})
        if (!step.ok)
            return step;
    tls = tlsOf(parGenThere ? &parGen : nullptr, knownCerts);
    return FileResult::success();
}

CompiledTls compiledTls(const Configuration &c)
{
    return tlsOf(c.presentDocument(ConfigurationFile::ParGen), c.document(ConfigurationFile::KnownCerts));
}

Result<QList<LintFinding>> serverCertificateRefusals(const Configuration &c, const QString &text,
                                                     const QDateTime &at)
{
    return serverCertificateRefusals(compiledTls(c), text, at);
}

Result<QList<LintFinding>> serverCertificateRefusals(CompiledTls tls, const QString &text,
                                                     const QDateTime &at)
{
    // tls is a copy, so the caller's settings stay as they are. With tlsOn set,
    // needsCertificateModule is true even for blank text, so a module that cannot be loaded gives
    // a failure and not an empty list of refusals.
    tls.tlsOn = true;
    tls.server = text;
    tls.knownOn = false;
    Result<QList<LintFinding>> found = lintCertificates(tls, at);
    if (found.ok)
        found.value.removeIf([](const LintFinding &f) { return f.severity != LintSeverity::Serious; });
    return found;
}

Result<QList<LintFinding>> lintCertificates(const CompiledTls &tls, const QDateTime &at, int expiringDays)
{
    if (!needsCertificateModule(tls))
        return Result<QList<LintFinding>>::success({});
    const Result<LintCertificatesFunction> check =
        certificateFunction<LintCertificatesFunction>(LintCertificatesSymbol);
    if (!check.ok)
        return Result<QList<LintFinding>>::failure(tx(LintText::CertificatesUnchecked, {check.error}));
    QList<LintFinding> findings;
    check.value(tls, at, expiringDays, activeTexts(), findings);
    return Result<QList<LintFinding>>::success(findings);
}

// With TLS off and no certificate or key text, the module would find nothing: lint runs without
// it then, so that a copy without libcrypto checks a configuration that uses no TLS.
bool needsCertificateModule(const CompiledTls &tls)
{
    if (tls.tlsOn || (tls.knownOn && !tls.known.isEmpty()))
        return true;
    // The key password is left out: with TLS off, the known list off and just a password set,
    // there is nothing to read and the answer is false.
    return !isBlankLow(tls.key) || !isBlankLow(tls.server) || !isBlankLow(tls.root);
}

Result<QList<QDateTime>> certificateMoments(const CompiledTls &tls, int expiringDays)
{
    // Does not ask needsCertificateModule, so a caller that must work without the module asks
    // first, as keep in lint/CountMemo.cpp does.
    const Result<CertificateMomentsFunction> f =
        certificateFunction<CertificateMomentsFunction>(CertificateMomentsSymbol);
    if (!f.ok)
        return Result<QList<QDateTime>>::failure(f.error);
    QList<QDateTime> moments;
    f.value(tls, expiringDays, moments);
    return Result<QList<QDateTime>>::success(moments);
}

Result<QStringList> certificateCodeFiles()
{
    const Result<CertificateCodeFilesFunction> f =
        certificateFunction<CertificateCodeFilesFunction>(CertificateCodeFilesSymbol);
    if (!f.ok)
        return Result<QStringList>::failure(f.error);
    QStringList files;
    f.value(files);
    return Result<QStringList>::success(files);
}

CertificateCacheCounts certificateCache(bool forget)
{
    // There is no Result here to carry a load failure; forget then has no effect.
    const Result<CertificateCacheFunction> counts =
        certificateFunction<CertificateCacheFunction>(CertificateCacheSymbol);
    return counts.ok ? counts.value(forget) : CertificateCacheCounts{};
}
