// Counting semaphore of the sound library (over std::mutex and a condition
// variable). Unlike a mutex it may be released by another thread than the
// one that took it, which the engine lock and the file locks rely on.
//
//   Snd::Semaphore lock;
//   if (!lock.Create(1, 1)) ...;        // binary, initially free
//   lock.Wait(); ... lock.Release();
//   lock.Close();
#pragma once

#include <cstdint>

namespace Snd {

class Semaphore {
public:
    Semaphore() = default;
    ~Semaphore() { Close(); }
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // False when maximum is 0, initial exceeds maximum, or out of memory.
    bool Create(uint32_t initial, uint32_t maximum);
    // Nobody may be waiting.
    void Close();
    // Waits without limit for a count.
    void Wait();
    // Takes a count when one is there; never blocks.
    bool TryWait();
    // Adds one count; false (nothing changes) at the maximum or when not created.
    bool Release();
    bool IsValid() const { return valid_ && state_ != nullptr; }

private:
    struct State;

    bool valid_ = false;
    State* state_ = nullptr;
};

}  // namespace Snd
