// Operating-system threads for the libraries above the platform layer (the
// only code that knows pthreads): start with a Windows thread priority and a
// stack size, and join.
//
//   uint64_t handle;
//   if (StartNativeThread(Routine, this, 0, 256 * 1024, &handle)) ... JoinNativeThread(handle);
//
// Priorities are the Windows ones (15 time critical, 2 .. -2, -15 idle); the
// new thread applies its own and refusals (time critical needs privileges on
// Linux) are ignored.
#pragma once

#include <cstddef>
#include <cstdint>

// False when the thread cannot be made.
bool StartNativeThread(void (*routine)(void*), void* argument, int priority, size_t stackBytes, uint64_t* handle);
void JoinNativeThread(uint64_t handle);
