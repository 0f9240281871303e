// The updater's stand-in on Windows, where no shell script can run: it does what the file
// "<this program>.body" says. Its first line is the log, to which each run appends
// "ran <argument count>"; the second holds commands separated by ';': "exit N",
// "sleep SECONDS", "touch 'FILE'" ($0 is this program), "[ -f FILE ] || COMMAND", and
// "keepjob 'JOB' 'DIR'", which copies JOB to DIR/<runs so far>.xml, and "failfor 'TEXT' N
// [once]", which ends with N when the job file beside this program holds TEXT (with once,
// only the first such run).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring wide(const std::string &utf8)
{
    std::wstring out(utf8.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), int(out.size()));
    out.resize(size_t(n > 0 ? n : 0));
    return out;
}

std::string trimmed(const std::string &s)
{
    const size_t from = s.find_first_not_of(" \t\r\n");
    if (from == std::string::npos)
        return {};
    return s.substr(from, s.find_last_not_of(" \t\r\n") - from + 1);
}

std::string readFile(const std::wstring &path)
{
    std::string text;
    if (FILE *f = _wfopen(path.c_str(), L"rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            text.append(buffer, n);
        fclose(f);
    }
    return text;
}

void appendFile(const std::wstring &path, const std::string &text)
{
    if (FILE *f = _wfopen(path.c_str(), L"ab")) {
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
}

std::string unquoted(std::string text)
{
    text = trimmed(text);
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"'))
        text = text.substr(1, text.size() - 2);
    return text;
}

std::wstring g_log;

// One command; returns the exit code when it ends the program, else -1.
int run(std::string command, const std::string &self)
{
    command = trimmed(command);
    // "[ -f FILE ] || COMMAND": COMMAND runs when FILE is missing.
    if (command.rfind("[ -f ", 0) == 0) {
        const size_t close = command.find(" ]");
        const size_t otherwise = command.find("||", close);
        if (close == std::string::npos || otherwise == std::string::npos)
            return 99;
        const DWORD attributes = GetFileAttributesW(wide(trimmed(command.substr(5, close - 5))).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return -1;
        return run(command.substr(otherwise + 2), self);
    }
    if (command.rfind("exit ", 0) == 0)
        return std::atoi(command.c_str() + 5);
    if (command.rfind("sleep ", 0) == 0) {
        Sleep(DWORD(std::atof(command.c_str() + 6) * 1000));
        return -1;
    }
    if (command.rfind("keepjob ", 0) == 0) {
        const size_t split = command.find("' '");
        if (split == std::string::npos)
            return 99;
        const std::string job = unquoted(command.substr(8, split + 1 - 8));
        const std::string dir = unquoted(command.substr(split + 2));
        const std::string runs = readFile(g_log);
        const long count = long(std::count(runs.begin(), runs.end(), '\n'));
        CreateDirectoryW(wide(dir).c_str(), nullptr);
        const std::wstring to = wide(dir + "/" + std::to_string(count) + ".xml");
        return CopyFileW(wide(job).c_str(), to.c_str(), FALSE) ? -1 : 98;
    }
    if (command.rfind("failfor ", 0) == 0) {
        const size_t close = command.find('\'', 9);
        if (command.size() < 9 || command[8] != '\'' || close == std::string::npos)
            return 99;
        const std::string text = command.substr(9, close - 9);
        const std::string rest = trimmed(command.substr(close + 1));
        const size_t slash = self.find_last_of("/\\");
        const std::string job = readFile(wide(self.substr(0, slash + 1) + "Ethernet_Update.xml"));
        if (job.find(text) == std::string::npos)
            return -1;
        if (rest.find("once") != std::string::npos) {
            const std::wstring mark = wide(self + ".once");
            if (GetFileAttributesW(mark.c_str()) != INVALID_FILE_ATTRIBUTES)
                return -1;
            appendFile(mark, "");
        }
        return std::atoi(rest.c_str());
    }
    if (command.rfind("touch ", 0) == 0) {
        std::string file = unquoted(command.substr(6));
        if (file.rfind("$0", 0) == 0)
            file = self + file.substr(2);
        appendFile(wide(file), "");
        return -1;
    }
    return command.empty() ? -1 : 99;
}

} // namespace

int main(int argc, char **)
{
    wchar_t own[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, own, DWORD(sizeof own / sizeof own[0]));
    const std::wstring self(own, n);
    const std::string body = readFile(self + L".body");
    const size_t eol = body.find('\n');
    g_log = wide(trimmed(body.substr(0, eol)));
    appendFile(g_log, "ran " + std::to_string(argc - 1) + "\n");
    std::string selfUtf8(size_t(n) * 4, '\0');
    selfUtf8.resize(size_t(WideCharToMultiByte(CP_UTF8, 0, own, int(n), selfUtf8.data(), int(selfUtf8.size()),
                                               nullptr, nullptr)));
    std::string commands = eol == std::string::npos ? std::string() : body.substr(eol + 1);
    size_t from = 0;
    for (;;) {
        const size_t end = commands.find_first_of(";\n", from);
        const int code = run(commands.substr(from, end == std::string::npos ? end : end - from), selfUtf8);
        if (code >= 0)
            return code;
        if (end == std::string::npos)
            return 0;
        from = end + 1;
    }
}
