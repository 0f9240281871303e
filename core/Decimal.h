#pragma once

#include <QChar>
#include <QString>

// The user's decimal separator (from the default locale): ',' or '.', ',' otherwise.
QChar Get_Decimal_Separator();
// Reads a decimal number written with ',' or '.' as its mark, whatever the
// separator; value is 1.0 when the text is not a number.
bool Str_To_Float_Sep(const QString &text, QChar separator, float &value);
// The decimal numbers it reads, whether or not they fit a float.
bool isDecimalText(const QString &text);
