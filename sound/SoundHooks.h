// Host hooks of the sound library: the three allocation hook pairs, the
// message hook behind Snd::Print, and small shared helpers.
//
//   Snd::SetAllocHooks(Snd::kHookPairSound, SoundHeapAlloc, SoundHeapFree);
//   void* p = Snd::HookAlloc(Snd::kHookPairSound, 256); Snd::HookFree(Snd::kHookPairSound, p);
//   Snd::Print("Unable to open %s", name);   // "\n" appended, handed to the message hook
//
// Until the host installs its hooks every pair is malloc/free and messages go
// to the debug log at INFORM severity.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Snd {

using AllocHook = void* (*)(size_t bytes);
using FreeHook = void (*)(void* memory);
using PrintHook = void (*)(const char* text);

// Pair 0 is the library's general pair (the sound heap); 1 and 2 are the
// host's other two pairs.
enum : int { kHookPairSound = 0, kHookPairSecond = 1, kHookPairThird = 2, kHookPairCount = 3 };

// Null hooks restore malloc/free. Out-of-range pairs are ignored.
void SetAllocHooks(int pair, AllocHook alloc, FreeHook free);
void* HookAlloc(int pair, size_t bytes);
void HookFree(int pair, void* memory);

// Null restores the default (the debug log).
void SetPrintHook(PrintHook hook);
// Formats at most 2046 characters, appends "\n" and hands the text on.
void Print(const char* format, ...) __attribute__((format(printf, 1, 2)));

// True when exactly one bit of n is set.
constexpr bool IsPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace Snd
