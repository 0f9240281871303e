/*
 * Runs the certificate, image and name checks on a finished compile and joins their findings in
 * that order.
 */
#include "lint/ConfigurationLint.h"

#include "core/Workspace.h"
#include "lint/CertificateLint.h"
#include "lint/ImageLint.h"
#include "lint/NameLint.h"

Result<QList<LintFinding>> lintCompiledConfiguration(const Workspace &ws, const QDateTime &at,
                                                     const FileResult &compiled, qsizetype bank2Size)
{
    // A file the compiler cannot read is the image check's finding.
    CompiledTls tls;
    (void)readCompiledTls(ws.ParGenFile, ws.TLSKnownCertFile, tls);
    Result<QList<LintFinding>> found = lintCertificates(tls, at);
    // The other checks add to the list only when the certificates could be checked; otherwise the
    // error goes back alone.
    if (found.ok)
        found.value += lintImage(compiled, bank2Size) + lintConfigurationName(ws.ProjectName);
    return found;
}
