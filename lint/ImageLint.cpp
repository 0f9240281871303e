/*
 * Judges the size of the compiled bank 2 image; when the compile failed, its error becomes the one
 * finding and bank2Size is ignored.
 */
#include "lint/ImageLint.h"

#include "compiler/Compiler.h"
#include "core/FindingCodes.h"
#include "lint/Finding.h"
#include "lint/LintTexts.h"
#include "text/Message.h"

QList<LintFinding> lintImage(const FileResult &compiled, qsizetype bank2Size)
{
    const QString file = QStringLiteral("bank2.bin");
    const QString where = QStringLiteral("size");
    if (!compiled.ok)
        return {{LintSeverity::Serious, file, where, compiled.error, FindingCode::NotCompiled}};
    // Whole numbers avoid rounding at the boundary: with a limit of 1000, 900 passes and 901
    // warns.
    if (bank2Size * 10 <= qsizetype(kBank2Limit) * 9)
        return {};
    return {lintFinding(
        LintSeverity::Warning, file, where, FindingCode::ImageNearLimit,
        {LintText::NearLimit,
         {QString::number(bank2Size), QString::number(double(bank2Size) * 100.0 / kBank2Limit, 'f', 1),
          QString::number(kBank2Limit)}})};
}
