/*
 * Waits on the process alone; m_event stays null here.
 */
#include "update/UpdaterSignal.h"

#include <QProcess>

UpdaterSignal::UpdaterSignal() = default;

UpdaterSignal::~UpdaterSignal() = default;

bool UpdaterSignal::wait(QProcess &process, int ms)
{
    return process.waitForFinished(ms);
}
