/*
 * Joins the findings of both editors' rules into one list, communication parameters before
 * variables, and turns a finding into the message and place to show.
 */
#include "core/Validation.h"

#include "core/ParGen.h"
#include "core/VariableList.h"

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
    // Rows count from 1, so 0 marks a finding without a row.
    return finding.row > 0 ? QStringLiteral("row %1: %2").arg(finding.row).arg(finding.field) : finding.field;
}
