#include "sound/ThreadUpdate.h"

#include "base/Log.h"
#include "platform/win32/Win32.h"
#include "sound/SoundHooks.h"

namespace Snd {

ThreadUpdate::Object::~Object() {
    if (owner_) owner_->Unregister(this);
}

ThreadUpdate::ThreadUpdate(uint32_t priority, uint32_t stackSize) {
    thread_.routine = &ThreadUpdate::ThreadMain;
    thread_.argument = this;
    thread_.priority = priority;
    thread_.stackSize = stackSize;
}

ThreadUpdate::~ThreadUpdate() { UnregisterAll(); }

uint32_t ThreadUpdate::ObjectCount() const {
    uint32_t n = 0;
    for (Object* o = first_; o; o = o->next_) ++n;
    return n;
}

void ThreadUpdate::ThreadMain(void* self) { static_cast<ThreadUpdate*>(self)->Run(); }

void ThreadUpdate::Run() {
    int served = -1;
    while (served != 0) {
        if (active_.load()) {
            lock_.Wait();
            served = 0;
            for (Object* o = first_; o; o = o->next_) {
                ++served;
                if (!o->IsDisabled()) o->Update();
            }
            passes_.fetch_add(1);
            if (pause_after_pass_.load()) {
                pause_after_pass_.store(0);
                active_.store(0);
            }
            if (served == 0) break;   // the last Unregister's final pass
            lock_.Release();
        }
        Sleep(static_cast<DWORD>(period_.load()));
    }
    // The waiter in Unregister closes the lock after joining us.
    Semaphore* signal = exit_signal_;
    if (signal) signal->Release();
}

void ThreadUpdate::Register(Object* object) {
    if (object == nullptr || object->owner_ != nullptr) return;
    if (lock_.IsValid()) Lock(false);
    if (first_ == nullptr) {
        active_.store(0);
        pause_after_pass_.store(0);
        if (!lock_.Create(0, 1)) {
            Print("Unable to create semaphore : out of system resources!");
            SK_FATAL("Unable to create semaphore : out of system resources!");
        }
        if (!StartThread(thread_)) {
            Print("Unable to start thread : out of system resources!");
            SK_FATAL("Unable to start thread : out of system resources!");
        }
    }
    Object** tail = &first_;
    while (*tail) tail = &(*tail)->next_;
    object->next_ = nullptr;
    *tail = object;
    object->owner_ = this;
    active_.store(1);
    lock_.Release();
}

void ThreadUpdate::Unregister(Object* object) {
    if (object == nullptr || object->owner_ != this) return;
    Lock(false);
    for (Object** link = &first_; *link; link = &(*link)->next_) {
        if (*link == object) {
            *link = object->next_;
            break;
        }
    }
    object->next_ = nullptr;
    object->owner_ = nullptr;
    if (first_ != nullptr) {
        active_.store(1);
        lock_.Release();
        return;
    }
    Semaphore done;
    if (!done.Create(0, 1)) {
        Print("Unable to create semaphore out of system resources!");
        SK_FATAL("Unable to create semaphore out of system resources!");
    }
    exit_signal_ = &done;
    active_.store(1);
    lock_.Release();
    done.Wait();
    JoinThread(thread_);
    exit_signal_ = nullptr;
    done.Close();
    lock_.Close();
}

void ThreadUpdate::UnregisterAll() {
    while (first_) Unregister(first_);
}

void ThreadUpdate::Lock(bool pauseAfterPass) {
    if (!lock_.IsValid()) return;
    if (pauseAfterPass) {
        pause_after_pass_.store(1);
        return;
    }
    lock_.Wait();
    active_.store(0);
    pause_after_pass_.store(0);
}

void ThreadUpdate::Unlock() {
    if (!lock_.IsValid()) return;
    active_.store(1);
    lock_.Release();
}

ThreadUpdate& GetThreadUpdate() {
    static ThreadUpdate instance(0, 8192);
    return instance;
}

}  // namespace Snd
