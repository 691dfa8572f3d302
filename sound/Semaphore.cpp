/*
 * Blocks threads on a condition variable until a shared count is above zero; the count and its
 * maximum sit behind one mutex in a heap-allocated State. Wait and TryWait take a count, Release
 * gives one back and wakes one waiter. Create must succeed first: without it Wait returns at once,
 * having taken nothing.
 */
#include "sound/Semaphore.h"

#include <condition_variable>
#include <mutex>
#include <new>

namespace Snd {

struct Semaphore::State {
    std::mutex mutex;
    std::condition_variable wake;
    uint32_t count;
    uint32_t maximum;
};

bool Semaphore::Create(uint32_t initial, uint32_t maximum) {
    // An earlier state is dropped even when the new arguments are then refused.
    Close();
    if (maximum == 0 || initial > maximum) return false;
    state_ = new (std::nothrow) State;
    if (state_ == nullptr) return false;
    state_->count = initial;
    state_->maximum = maximum;
    valid_ = true;
    return true;
}

void Semaphore::Close() {
    valid_ = false;
    delete state_;
    state_ = nullptr;
}

void Semaphore::Wait() {
    if (!IsValid()) return;
    std::unique_lock<std::mutex> lock(state_->mutex);
    // The predicate is tested again after each wake-up, so a spurious one, or a count already
    // taken by TryWait, sends the thread back to sleep.
    state_->wake.wait(lock, [this] { return state_->count > 0; });
    --state_->count;
}

bool Semaphore::TryWait() {
    if (!IsValid()) return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->count == 0) return false;
    --state_->count;
    return true;
}

bool Semaphore::Release() {
    if (!IsValid()) return false;
    // Notified under the mutex: a woken waiter may close the semaphore at once.
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->count >= state_->maximum) return false;
    ++state_->count;
    state_->wake.notify_one();
    return true;
}

}  // namespace Snd
