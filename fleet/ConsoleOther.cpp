#include "fleet/Console.h"

#include <csignal>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#endif

// The C library's SIGINT where POSIX signals are not there. On Windows a console
// handler (SetConsoleCtrlHandler returning TRUE for CTRL_C_EVENT) is the fuller
// form, and the updater, which shares the console, would be started with
// CREATE_NEW_PROCESS_GROUP so that Ctrl+C does not reach it.

namespace {

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
    std::signal(SIGINT, onInterrupt);
}

} // namespace

void catchInterrupt()
{
    std::signal(SIGINT, onInterrupt);
}

bool interruptRequested()
{
    return interrupted != 0;
}

void clearInterrupt()
{
    interrupted = 0;
}

std::function<void()> updaterIgnoresInterrupt()
{
    return {};
}

bool stdoutIsTerminal()
{
#if defined(_WIN32)
    return _isatty(_fileno(stdout)) != 0;
#else
    return false;
#endif
}
