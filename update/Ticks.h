#pragma once

#include <QDeadlineTimer>
#include <QtGlobal>

// A monotonic millisecond tick count; differences are taken modulo 2^32 so a
// wrap of the low 32 bits never makes a wait end early or last forever.
inline quint32 tickCount()
{
    return static_cast<quint32>(QDeadlineTimer::current().deadline());
}

inline quint32 ticksSince(quint32 start)
{
    return tickCount() - start;
}
