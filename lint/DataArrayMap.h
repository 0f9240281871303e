#pragma once

#include "lint/VariableLint.h"

// Which enabled rows use each byte of the data array, and whether two of them
// share a bit there.
struct ByteUse
{
    QList<int> rows;
    bool overlap = false;
};

QList<ByteUse> dataArrayUse(const QList<LintVariable> &variables);

// The picture's colours, "#rrggbb": the index-th variable of the list's, a free
// byte's and an overlap's (red, kept for overlaps alone).
QString dataArrayColour(int index);
QString dataArrayFreeColour();
QString dataArrayOverlapColour();

// The array as lines of 32 bytes, each byte marked with the row that uses it,
// then the legend and the overlaps.
QString dataArrayMapText(const QList<LintVariable> &variables);
// The same as a picture: one cell per byte, a colour per variable, overlaps red.
QByteArray dataArrayMapSvg(const QList<LintVariable> &variables);
