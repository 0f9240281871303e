#pragma once

#include <QtGlobal>

// The update sequence's time. The system's clock is the real one; tests set one
// that moves only when the sequence pauses or a stand-in client waits, so timed
// steps are checked exactly and without waiting.
class UpdateClock
{
public:
    virtual ~UpdateClock() = default;
    // Monotonic milliseconds; differences are taken modulo 2^32.
    virtual quint32 now() = 0;
    virtual void sleep(int ms) = 0;

    quint32 since(quint32 start) { return now() - start; }
};

UpdateClock &systemUpdateClock();
