// Operating-system threads of the sound library: a thread record (routine,
// argument, 32-bit priority value, stack size) and its start and join.
//
//   Snd::SoundThread t{Routine, this, 0x7FFFFFFF, 4096};   // normal priority
//   if (!Snd::StartThread(t)) ...;
//   ... Snd::JoinThread(t);
//
// The priority value falls in one of seven equal bands (0 time critical ...
// 0x7FFFFFFF normal ... 0xFFFFFFFF idle); the band's priority is applied by
// the new thread itself and refusals (time critical needs privileges on
// Linux) are ignored. Stacks are at least kMinStackBytes.
#pragma once

#include <cstdint>

namespace Snd {

struct SoundThread {
    void (*routine)(void* argument) = nullptr;
    void* argument = nullptr;
    uint32_t priority = 0x7FFFFFFFu;
    uint32_t stackSize = 0;
    // Set by StartThread.
    uint64_t handle = 0;
    bool started = false;
};

constexpr uint32_t kMinStackBytes = 256 * 1024;

// Windows thread priority of a priority value: 15, 2, 1, 0, -1, -2, -15.
int ThreadPriorityFromValue(uint32_t value);

// Creates the thread and starts it at once; false when it cannot be made.
bool StartThread(SoundThread& thread);
// Waits for a started thread to end; nothing for one not started.
void JoinThread(SoundThread& thread);

}  // namespace Snd
