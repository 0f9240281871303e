#include "core/Validation.h"

#include "core/ParGen.h"
#include "core/VariableList.h"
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
    return finding.row > 0 ? tx(2070, {QString::number(finding.row), finding.field}) : finding.field;
}
