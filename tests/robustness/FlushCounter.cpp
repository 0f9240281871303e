#include "FlushCounter.h"

#include <dlfcn.h>

std::atomic<int> g_flushes{0};

namespace {

using Sync = int (*)(int);

int forward(const char *name, int fd)
{
    ++g_flushes;
    const auto real = reinterpret_cast<Sync>(::dlsym(RTLD_NEXT, name));
    return real ? real(fd) : 0;
}

} // namespace

// The program's own definitions come before the C library's, for the libraries it
// loads as well, so nothing needs to be preloaded.
extern "C" int fsync(int fd)
{
    return forward("fsync", fd);
}

extern "C" int fdatasync(int fd)
{
    return forward("fdatasync", fd);
}
