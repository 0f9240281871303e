#include "core/Validation.h"

#include "core/ParGen.h"
#include "core/VariableList.h"
#include "core/CoreTexts.h"
#include "text/Message.h"

QList<ValidationFinding> validationFindings(const ParGenData &parGen,
                                            const QList<TIEC61850_Var_Row> &variables)
{
    return parGenFindings(parGen) + variableFindings(variables);
}

QString validationFindingText(const TextTable &texts, const ValidationFinding &finding)
{
    return validationMessage(texts, finding.result());
}

QString validationFindingPlace(const ValidationFinding &finding)
{
    // In English whatever the language shown, as scripts read it; labelledPlace names it in the window's.
    return finding.row > 0 ? txEnglish(CoreText::RowField, {QString::number(finding.row), finding.field})
                           : finding.field;
}
