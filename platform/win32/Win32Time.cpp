// Performance counter, sleeping, thread priorities, module handle and
// debugger queries.
#include "platform/win32/Win32InternalLocal.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The three clock calls share this unit: QueryPerformanceCounter returns these ticks,
// QueryPerformanceFrequency returns their rate, and GetTickCount divides them down.
constexpr int64_t kTicksPerSecond = 10000000;   // 100 ns ticks
thread_local int t_priority = THREAD_PRIORITY_NORMAL;

// The monotonic clock does not jump when the wall clock is set, so differences stay usable. For
// example, 3 s and 250 ns give 30000002 ticks; the last 50 ns are cut off.
int64_t MonotonicTicks() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * kTicksPerSecond + ts.tv_nsec / 100;
}

}  // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
    if (!counter) return FALSE;
    counter->QuadPart = MonotonicTicks();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = kTicksPerSecond;
    return TRUE;
}

// Ten thousand 100 ns ticks make a millisecond. The cast keeps the low 32 bits, so the count wraps
// after about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(MonotonicTicks() / 10000); }

void Sleep(DWORD milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    // Split because nanosleep rejects a nanosecond part of a full second or more: 2500 ms becomes
    // 2 s and 500000000 ns.
    timespec req{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    timespec rem;
    while (nanosleep(&req, &rem) != 0 && errno == EINTR) req = rem;
}

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

int GetThreadPriority(HANDLE thread) {
    if (thread != GetCurrentThread()) return 0x7FFFFFFF;   // THREAD_PRIORITY_ERROR_RETURN
    return t_priority;
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
    if (thread != GetCurrentThread()) return FALSE;
    t_priority = priority;
    return TRUE;
}

// The address of a static byte serves as a unique non-null handle for the program itself; a named
// module is not found.
HMODULE GetModuleHandleA(LPCSTR moduleName) {
    static char self;
    return moduleName ? nullptr : reinterpret_cast<HMODULE>(&self);
}

BOOL IsDebuggerPresent() {
    FILE* f = fopen("/proc/self/status", "r");
    if (!f) return FALSE;
    char line[256];
    BOOL traced = FALSE;
    while (fgets(line, sizeof(line), f)) {
        if (strncmp(line, "TracerPid:", 10) == 0) {
            traced = strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    fclose(f);
    return traced;
}

void OutputDebugStringA(LPCSTR text) {
    // The environment is read once, at the first call.
    static const bool enabled = getenv("SK_DEBUGPRINT") != nullptr;
    if (!enabled || !text) return;
    fputs(text, stderr);
}
