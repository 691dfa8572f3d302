#include "sound/SoundThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <new>

namespace Snd {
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
    return nullptr;
}

}  // namespace

int ThreadPriorityFromValue(uint32_t value) {
    static constexpr int kBands[7] = {15, 2, 1, 0, -1, -2, -15};
    if (value >= 0xFFFFFFFCu) value = 0xFFFFFFFBu;
    return kBands[value / 613566756u];
}

bool StartThread(SoundThread& thread) {
    if (thread.routine == nullptr || thread.started) return false;
    Start* start = new (std::nothrow) Start{thread.routine, thread.argument,
                                            ThreadPriorityFromValue(thread.priority)};
    if (start == nullptr) return false;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        delete start;
        return false;
    }
    size_t stack = thread.stackSize > kMinStackBytes ? thread.stackSize : kMinStackBytes;
    pthread_t id;
    bool ok = pthread_attr_setstacksize(&attr, stack) == 0 &&
              pthread_create(&id, &attr, Trampoline, start) == 0;
    pthread_attr_destroy(&attr);
    if (!ok) {
        delete start;
        return false;
    }
    thread.handle = static_cast<uint64_t>(id);
    thread.started = true;
    return true;
}

void JoinThread(SoundThread& thread) {
    if (!thread.started) return;
    pthread_join(static_cast<pthread_t>(thread.handle), nullptr);
    thread.started = false;
    thread.handle = 0;
}

}  // namespace Snd
