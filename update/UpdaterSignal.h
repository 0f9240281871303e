#pragma once

class QProcess;

// The event the updater may signal to cut one of the waits for it short (the named event
// "HandleCed" on Windows, automatic reset); elsewhere a wait ends with the program alone.
class UpdaterSignal
{
public:
    UpdaterSignal();
    ~UpdaterSignal();
    UpdaterSignal(const UpdaterSignal &) = delete;
    UpdaterSignal &operator=(const UpdaterSignal &) = delete;

    // Waits up to ms for the program's end or the signal; true when the program has ended.
    bool wait(QProcess &process, int ms);

private:
    void *m_event = nullptr;
};
