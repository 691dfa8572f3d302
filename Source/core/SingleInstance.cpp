// The single-instance mutex of the process start.
#include "Source/core/ProcessStart.h"

namespace {
HANDLE s_mutex = nullptr;
bool s_mutexOwned = false;
}  // namespace

SingleInstanceLock AcquireSingleInstanceMutex() {
    s_mutex = CreateMutexA(nullptr, FALSE, kSingleInstanceMutexName);
    if (s_mutex == nullptr) return SingleInstanceLock::kFailed;
    // CreateMutexA also returns a handle when the name already exists, so only the last error
    // tells the two cases apart.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        s_mutexOwned = true;
        return SingleInstanceLock::kTaken;
    }
    // Left open, this handle would keep the name alive after the other holder exits.
    CloseHandle(s_mutex);
    s_mutex = nullptr;
    return SingleInstanceLock::kHeldElsewhere;
}

void ReleaseSingleInstanceMutex() {
    if (!s_mutexOwned) return;
    CloseHandle(s_mutex);
    s_mutex = nullptr;
    s_mutexOwned = false;
}
