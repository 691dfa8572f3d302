#include "platform/win32/NativeThread.h"

#include <SDL.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <new>

namespace {

struct Start {
    void (*routine)(void*);
    void* argument;
    int priority;
};

// Nice values for the Windows priorities below time critical.
int NiceOf(int priority) {
    switch (priority) {
        case 2: return -5;
        case 1: return -2;
        case 0: return 0;
        case -1: return 2;
        case -2: return 5;
        default: return 19;
    }
}

void ApplyPriority(int priority) {
    if (priority == 15) {
        sched_param param{};
        param.sched_priority = sched_get_priority_min(SCHED_FIFO);
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0) return;
        priority = 2;   // unprivileged: the highest we may get
    }
    pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(tid), NiceOf(priority));
}

void* Trampoline(void* p) {
    Start start = *static_cast<Start*>(p);
    delete static_cast<Start*>(p);
    ApplyPriority(start.priority);
    start.routine(start.argument);
    SDL_TLSCleanup();   // what SDL keeps for this thread (its error text) goes with it
    return nullptr;
}

}  // namespace

bool StartNativeThread(void (*routine)(void*), void* argument, int priority, size_t stackBytes, uint64_t* handle) {
    Start* start = new (std::nothrow) Start{routine, argument, priority};
    if (start == nullptr) return false;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        delete start;
        return false;
    }
    pthread_t id;
    bool ok = pthread_attr_setstacksize(&attr, stackBytes) == 0 &&
              pthread_create(&id, &attr, Trampoline, start) == 0;
    pthread_attr_destroy(&attr);
    if (!ok) {
        delete start;
        return false;
    }
    *handle = static_cast<uint64_t>(id);
    return true;
}

void JoinNativeThread(uint64_t handle) { pthread_join(static_cast<pthread_t>(handle), nullptr); }
