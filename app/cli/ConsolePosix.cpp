#include "app/cli/Console.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <unistd.h>

namespace {

// The type a signal handler may write; volatile makes each poll read it afresh.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

} // namespace

QStringList commandLineArguments(int argc, char *argv[])
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

QString programName(const QString &argv0)
{
    return QFileInfo(argv0).fileName();
}

void prepareStandardStreams()
{
    // Past a file size limit a write then fails with its error, which the tool
    // reports, instead of ending the tool without a word.
    ::signal(SIGXFSZ, SIG_IGN);
}

void catchInterrupt()
{
    struct sigaction action = {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // Lets restartable system calls resume after Ctrl+C instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
}

bool interruptRequested()
{
    return interrupted != 0;
}

void clearInterrupt()
{
    interrupted = 0;
}

// An ignored signal stays ignored across exec.
std::function<void()> updaterIgnoresInterrupt()
{
    return [] { ::signal(SIGINT, SIG_IGN); };
}

bool stdoutIsTerminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

std::unique_ptr<QIODevice> standardStreamDevice(FILE *stream)
{
    auto file = std::make_unique<QFile>();
    (void)file->open(stream, QIODevice::WriteOnly);
    return file;
}

QString consoleHelpNote(const QString &)
{
    return {};
}
