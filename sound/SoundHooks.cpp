/*
 * Routes the library's allocations and messages through atomic hook slots that can be replaced at
 * run time, with malloc, free and the log behind empty ones. HookFree uses the hook set at that
 * moment, so a block must go back through its own pair with the matching hooks still installed.
 */
#include "sound/SoundHooks.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"

namespace Snd {
namespace {

struct HookPair {
    std::atomic<AllocHook> alloc{nullptr};
    std::atomic<FreeHook> free{nullptr};
};

HookPair s_hooks[kHookPairCount];
std::atomic<PrintHook> s_printHook{nullptr};

void PrintToLog(const char* text) {
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == '\n') --n;
    LogSetSeverity(LOG_INFORM);
    LogMessage("%.*s", static_cast<int>(n), text);
}

}  // namespace

void SetAllocHooks(int pair, AllocHook alloc, FreeHook free) {
    if (pair < 0 || pair >= kHookPairCount) return;
    s_hooks[pair].alloc.store(alloc);
    s_hooks[pair].free.store(free);
}

void* HookAlloc(int pair, size_t bytes) {
    if (pair < 0 || pair >= kHookPairCount) return nullptr;
    AllocHook hook = s_hooks[pair].alloc.load();
    return hook ? hook(bytes) : malloc(bytes);
}

void HookFree(int pair, void* memory) {
    if (memory == nullptr || pair < 0 || pair >= kHookPairCount) return;
    FreeHook hook = s_hooks[pair].free.load();
    if (hook) hook(memory); else free(memory);
}

void SetPrintHook(PrintHook hook) { s_printHook.store(hook); }

void Print(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(text, 2047, format, args);
    va_end(args);
    // vsnprintf returns the full length wanted: 3000 is cut to 2046, which puts the newline at
    // 2046 and the terminator in the last byte, 2047.
    if (n < 0) n = 0;
    if (n > 2046) n = 2046;
    text[n] = '\n';
    text[n + 1] = '\0';
    PrintHook hook = s_printHook.load();
    (hook ? hook : PrintToLog)(text);
}

}  // namespace Snd
