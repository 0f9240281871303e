#include "lint/ImageLint.h"

#include "compiler/Compiler.h"
#include "core/FindingCodes.h"

QList<LintFinding> lintImage(const FileResult &compiled, qsizetype bank2Size)
{
    const QString file = QStringLiteral("bank2.bin");
    const QString where = QStringLiteral("size");
    if (!compiled.ok)
        return {{LintSeverity::Serious, file, where, compiled.error, FindingCode::NotCompiled}};
    if (bank2Size * 10 <= qsizetype(kBank2Limit) * 9)
        return {};
    return {{LintSeverity::Warning, file, where,
             QStringLiteral("%1 bytes, %2 % of the device's %3-byte limit")
                 .arg(bank2Size)
                 .arg(double(bank2Size) * 100.0 / kBank2Limit, 0, 'f', 1)
                 .arg(kBank2Limit),
             FindingCode::ImageNearLimit}};
}
