/*
 * Starts a native thread from a thread record and joins it again, with the started flag refusing a
 * second start and making a join of an idle record do nothing.
 */
#include "sound/SoundThread.h"

#include "platform/win32/NativeThread.h"

namespace Snd {

int ThreadPriorityFromValue(uint32_t value) {
    static constexpr int kBands[7] = {15, 2, 1, 0, -1, -2, -15};
    // 613566756 times 7 is 0xFFFFFFFC, so the top four values would index entry 7, past the table;
    // 0x7FFFFFFF gives entry 3, priority 0.
    if (value >= 0xFFFFFFFCu) value = 0xFFFFFFFBu;
    return kBands[value / 613566756u];
}

bool StartThread(SoundThread& thread) {
    if (thread.routine == nullptr || thread.started) return false;
    const uint32_t stack = thread.stackSize > kMinStackBytes ? thread.stackSize : kMinStackBytes;
    uint64_t handle = 0;
    if (!StartNativeThread(thread.routine, thread.argument, ThreadPriorityFromValue(thread.priority), stack,
                           &handle)) {
        return false;
    }
    thread.handle = handle;
    thread.started = true;
    return true;
}

void JoinThread(SoundThread& thread) {
    if (!thread.started) return;
    JoinNativeThread(thread.handle);
    thread.started = false;
    thread.handle = 0;
}

}  // namespace Snd
