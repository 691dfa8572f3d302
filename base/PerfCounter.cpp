#include "base/PerfCounter.h"

#include "platform/win32/Win32.h"

uint64_t PerfCounterNow() {
    LARGE_INTEGER value;
    value.QuadPart = 0;
    QueryPerformanceCounter(&value);
    return static_cast<uint64_t>(value.QuadPart);
}

uint64_t PerfCounterFrequency() {
    LARGE_INTEGER value;
    value.QuadPart = 0;
    if (!QueryPerformanceFrequency(&value) || value.QuadPart <= 0) return 1;
    return static_cast<uint64_t>(value.QuadPart);
}
