#include "app/cli/Console.h"

#include "app/cli/ConsoleText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

// argv went through the ANSI code page, which cannot hold every name: the wide command
// line, split by the system's rules as Qt splits it, can.
QStringList commandLineArguments(int, char *[])
{
    QStringList args;
    int count = 0;
    LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide)
        return args;
    for (int i = 0; i < count; ++i)
        args.append(QString::fromWCharArray(wide[i]));
    LocalFree(wide);
    return args;
}

QString programName(const QString &argv0)
{
    QString name = QFileInfo(argv0).fileName();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

namespace {

bool hasHandle(DWORD which)
{
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE;
}

// Binary mode: "\n" stays one byte and CR LF texts keep their bytes, as on Linux.
void useBinaryMode(FILE *stream, DWORD which)
{
    _setmode(_fileno(stream), _O_BINARY);
    // A console shows the UTF-8 the commands write.
    if (GetFileType(GetStdHandle(which)) == FILE_TYPE_CHAR)
        SetConsoleOutputCP(CP_UTF8);
}

} // namespace

void prepareStandardStreams()
{
    // The desktop executable has no console of its own: a command typed in one writes
    // there, while output redirected to a file or pipe keeps its handles.
    const bool out = hasHandle(STD_OUTPUT_HANDLE);
    const bool err = hasHandle(STD_ERROR_HANDLE);
    if ((!out || !err) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!out)
            std::freopen("CONOUT$", "w", stdout);
        if (!err)
            std::freopen("CONOUT$", "w", stderr);
    }
    useBinaryMode(stdout, STD_OUTPUT_HANDLE);
    useBinaryMode(stderr, STD_ERROR_HANDLE);
}

std::unique_ptr<QIODevice> standardStreamDevice(FILE *stream)
{
    const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (console != INVALID_HANDLE_VALUE && GetFileType(console) == FILE_TYPE_CHAR
        && GetConsoleMode(console, &mode)) {
        std::fflush(stream);
        return std::make_unique<Utf16Device>([console](const QString &text) {
            auto from = reinterpret_cast<const wchar_t *>(text.utf16());
            for (DWORD left = DWORD(text.size()); left > 0;) {
                DWORD written = 0;
                if (!WriteConsoleW(console, from, std::min<DWORD>(left, 8192), &written, nullptr)
                    || written == 0)
                    return false;
                from += written;
                left -= written;
            }
            return true;
        });
    }
    auto file = std::make_unique<QFile>();
    (void)file->open(stream, QIODevice::WriteOnly);
    return file;
}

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
    return _isatty(_fileno(stdout)) != 0;
}

// The windows' executable is a window program: cmd does not wait for it, so its output
// comes after the next prompt and %ERRORLEVEL% is not its exit code.
QString consoleHelpNote(const QString &program)
{
    if (program.compare(QLatin1String("configurator"), Qt::CaseInsensitive) != 0)
        return {};
    return QStringLiteral("In a console, run the commands with configurator-cli.exe: the prompt does not "
                          "wait for configurator.exe, which is a window program, and %ERRORLEVEL% does "
                          "not hold its exit code.");
}
