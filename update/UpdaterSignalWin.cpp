/*
 * Waits on the named event between two checks of the process, so a signal shortens the wait.
 */
#include "update/UpdaterSignal.h"

#include <QProcess>

#include <windows.h>

UpdaterSignal::UpdaterSignal() : m_event(CreateEventW(nullptr, FALSE, FALSE, L"HandleCed"))
{}

UpdaterSignal::~UpdaterSignal()
{
    if (m_event)
        CloseHandle(m_event);
}

bool UpdaterSignal::wait(QProcess &process, int ms)
{
    if (!m_event)
        return process.waitForFinished(ms);
    if (process.waitForFinished(0))
        return true;
    // The program's end does not wake this wait; the check after it notices.
    WaitForSingleObject(m_event, DWORD(ms));
    return process.waitForFinished(0);
}
