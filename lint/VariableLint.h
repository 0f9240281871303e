#pragma once

#include "compiler/Bank2.h"
#include "base/Result.h"
#include "lint/Finding.h"

#include <optional>

// One enabled variable as the compiler reads it, with its row in the file and the
// texts of the two fields the compiler changes or ignores (none past the 50 rows
// the editor loads).
struct LintVariable
{
    int row = 0;
    TIEC61850_Var value;
    std::optional<QString> length;
    std::optional<QString> startBit;
};

FileResult readLintVariables(const QString &path, QList<LintVariable> &variables);
// The same of a configuration's list as it was read.
struct Configuration;
QList<LintVariable> lintVariablesOf(const Configuration &c);
// The same of an editor's rows, as they would read once saved.
struct TIEC61850_Var_Row;
QList<LintVariable> lintVariablesOfRows(const QList<TIEC61850_Var_Row> &rows);

// The bytes of the data array a variable uses: [first, first + count), and the
// bits of each byte (one bit for a Digital (Bit) value, all eight otherwise).
qint64 firstByte(const TIEC61850_Var &v);
qint64 byteCount(const TIEC61850_Var &v);
quint8 bitMask(const TIEC61850_Var &v);

QList<LintFinding> lintVariables(const QList<LintVariable> &variables);
