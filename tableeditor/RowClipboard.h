#pragma once

#include <QList>
#include <QStringList>

// The one copied row that every table editor shares: one text per column from
// column 1 to the last real column.
struct RowClipboard
{
    QStringList texts;
    // Set where the copied value came from a check-box cell ("Y" or "N").
    QList<bool> ClipCheckFlags;
};
