/*
 * Joins the certificate findings with those on the image and the name, in that order. When the
 * certificate check fails, its error is returned and the other two are not run.
 */
#include "lint/ConfigurationLint.h"

#include "core/Configuration.h"
#include "lint/CertificateLint.h"
#include "lint/ImageLint.h"
#include "lint/NameLint.h"

Result<QList<LintFinding>> lintCompiledConfiguration(const Configuration &c, const QDateTime &at,
                                                     const FileResult &compiled, qsizetype bank2Size,
                                                     int expiringDays)
{
    Result<QList<LintFinding>> found = lintCertificates(compiledTls(c), at, expiringDays);
    if (found.ok)
        found.value += lintImage(compiled, bank2Size) + lintConfigurationName(c.name);
    return found;
}
