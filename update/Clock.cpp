/*
 * Backs the update sequence's clock with the system's tick count and a blocking sleep.
 */
#include "update/Clock.h"
#include "update/Ticks.h"

#include <QThread>

namespace {

class SystemClock : public UpdateClock
{
public:
    quint32 now() override { return tickCount(); }
    // A negative ms counts as 0; cast alone, it would become a huge wait.
    void sleep(int ms) override { QThread::msleep(ulong(qMax(0, ms))); }
};

} // namespace

UpdateClock &systemUpdateClock()
{
    static SystemClock clock; // stateless: nothing for tests to reset
    return clock;
}
