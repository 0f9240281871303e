#pragma once

#include "core/Decimal.h"
#include "base/Result.h"

#include <QList>
#include <QPair>
#include <QString>

// One IEC 61850 variable as typed in the editor; never trimmed or case-folded.
struct TIEC61850_Var_Row
{
    QString Enable, Name, Type, Length, ReadOnly, Position, StartBit, Conversion, MultiplicationFactor, Swap,
        SwapWord, Mnemonic;

    bool operator==(const TIEC61850_Var_Row &) const = default;
};

constexpr int kVariableRows = 50;
constexpr int NByte_IN = 1438;

// Always 50 rows, filled from the file as far as it goes.
FileResult loadVariableList(const QString &path, QList<TIEC61850_Var_Row> &rows);
class XmlDocument;
// The 50 rows of a parsed list, as loadVariableList reads them.
QList<TIEC61850_Var_Row> variableRowsFromDocument(const XmlDocument &doc);
// The twelve attributes in file order with the row's texts.
QList<QPair<QString, QString>> variableRowAttributes(const TIEC61850_Var_Row &row);
// Stores the rows before the first blank Name.
// The document saveVariableList writes, for readers of rows not yet saved.
void buildVariableList(XmlDocument &doc, const QList<TIEC61850_Var_Row> &rows);
FileResult saveVariableList(const QString &path, const QList<TIEC61850_Var_Row> &rows);
// The editor's rules; the message of the first failure with its row number.
ValidationResult Controllo_dati(const QList<TIEC61850_Var_Row> &rows);
// Every failing rule of every enabled row, in the same order.
struct ValidationFinding;
QList<ValidationFinding> variableFindings(const QList<TIEC61850_Var_Row> &rows);
// "Error row " + number + rule text, as the editor shows a failure; where, when
// given, follows the row number (" (line 7)").
class TextTable;
QString validationMessage(const TextTable &texts, const ValidationResult &result, const QString &where = {});
