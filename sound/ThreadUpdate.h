// The sound library's update thread and engine lock.
//
// One thread serves the registered real-time objects (engine update, buffer
// renderers, capture source) once per period. Its semaphore is the engine
// lock: the thread holds it for a whole pass, and the game thread holds it
// around everything that touches those objects.
//
//   Snd::ThreadUpdate& t = Snd::GetThreadUpdate();
//   t.Register(&renderer);        // the first object starts the thread
//   t.Lock(false); ...engine step...; t.Unlock();
//   t.Unregister(&renderer);      // the last one ends and joins the thread
//
// The lock is not recursive. Lock(true) never blocks: the thread finishes its
// pass and then stops serving until Unlock. Without a running thread Lock and
// Unlock do nothing. A semaphore or thread that cannot be made is fatal.
#pragma once

#include <atomic>
#include <cstdint>

#include "sound/Semaphore.h"
#include "sound/SoundThread.h"

namespace Snd {

class ThreadUpdate {
public:
    class Object {
    public:
        Object() = default;
        virtual ~Object();
        Object(const Object&) = delete;
        Object& operator=(const Object&) = delete;

        virtual void Update() = 0;

        ThreadUpdate* GetOwner() const { return owner_; }
        // A disabled object stays registered but is not served.
        void SetDisabled(bool disabled) { disabled_.store(disabled ? 1 : 0); }
        bool IsDisabled() const { return disabled_.load() != 0; }

    private:
        friend class ThreadUpdate;
        Object* next_ = nullptr;
        ThreadUpdate* owner_ = nullptr;
        std::atomic<uint8_t> disabled_{0};
    };

    ThreadUpdate(uint32_t priority, uint32_t stackSize);
    ~ThreadUpdate();   // unregisters what is left (joins the thread)
    ThreadUpdate(const ThreadUpdate&) = delete;
    ThreadUpdate& operator=(const ThreadUpdate&) = delete;

    void Register(Object* object);
    void Unregister(Object* object);
    void UnregisterAll();
    void Lock(bool pauseAfterPass);
    void Unlock();
    void SetPeriod(int milliseconds) { period_.store(milliseconds > 0 ? milliseconds : 1); }
    int GetPeriod() const { return period_.load(); }

    bool IsRunning() const { return lock_.IsValid(); }
    uint32_t ObjectCount() const;
    uint32_t GetPriority() const { return thread_.priority; }
    // Passes run since construction (for tests and the debug display).
    uint32_t PassCount() const { return passes_.load(); }

    static void ThreadMain(void* self);

private:
    void Run();

    SoundThread thread_;
    Object* first_ = nullptr;
    Semaphore lock_;
    std::atomic<int> period_{10};
    std::atomic<uint8_t> active_{0};
    std::atomic<uint8_t> pause_after_pass_{0};
    std::atomic<uint32_t> passes_{0};
    Semaphore* exit_signal_ = nullptr;   // the last Unregister's waiter
};

// The library's update thread (priority 0: time critical, 8192-byte stack).
ThreadUpdate& GetThreadUpdate();

}  // namespace Snd
