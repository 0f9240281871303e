#pragma once

#include "update/Clock.h"

// A clock that moves only when the code under test pauses (or a stand-in
// client waits on it): timed sequences run at once and the same every time.
class ManualClock : public UpdateClock
{
public:
    quint32 now() override { return ms; }
    void sleep(int pause) override { ms += quint32(qMax(0, pause)); }

    quint32 ms = 0xFFFFF000; // just before the wrap, so differences must be taken mod 2^32
};
