#pragma once

#include "base/Result.h"
#include "core/FindingCodes.h"

#include <QList>
#include <QString>

struct ParGenData;
struct TIEC61850_Var_Row;
class TextTable;

// One rule that the editors' OK would refuse, with the place it is about, so a
// list of every failure can lead back to the field.
struct ValidationFinding
{
    QString file; // "ParGen.xml" or "IEC61850_Variables.xml"
    int row = 0; // 1-based for the variable list, 0 for ParGen.xml
    QString field; // the element or attribute the rule checks
    int messageIndex = -1;

    ValidationResult result() const { return ValidationResult::fail(messageIndex, row); }
    QString code() const { return validationCode(messageIndex); }
};

// Every failing rule, ParGen.xml's first, each file's in the order the editors
// check them: the first of each file is the one OK shows.
QList<ValidationFinding> validationFindings(const ParGenData &parGen,
                                            const QList<TIEC61850_Var_Row> &variables);
// The message as the editor shows it.
QString validationFindingText(const TextTable &texts, const ValidationFinding &finding);
// "row 3" or the element's name.
QString validationFindingPlace(const ValidationFinding &finding);
