#pragma once

#include <atomic>

// Calls of fsync and fdatasync from anywhere in the test program, Qt included,
// counted on their way to the C library's own.
extern std::atomic<int> g_flushes;
