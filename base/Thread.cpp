/*
 * Ties a task to the priority bucket that runs it. Start picks a schedule from the group and a
 * bucket from the priority; the link's owner is the record of whether the task is running, and
 * Stop and the destructor undo the link through that owner.
 */
#include "base/Thread.h"

#include <climits>

#include "base/Log.h"
#include "base/ThreadBucket.h"
#include "base/ThreadSchedule.h"
#include "base/ThreadScheduler.h"

namespace {

uint32_t s_nextSerial = 1;

}  // namespace

Thread::Thread() { link_.sortKey = s_nextSerial++; }

Thread::Thread(const Thread&) : Thread() {}

Thread& Thread::operator=(const Thread&) { return *this; }

Thread::~Thread() {
    Thread::Stop();
    // Tells bucket runs in progress that their current task is gone, so RunThreads does not delete
    // it a second time.
    for (auto* f = scheduler_detail::TopRunFrame(); f != nullptr; f = f->outer) {
        if (f->current == this) f->current = nullptr;
    }
}

uint32_t Thread::PeekNextSerial() { return s_nextSerial; }

void Thread::SetNextSerial(uint32_t serial) { s_nextSerial = serial; }

void Thread::Start(int priority, int group) {
    // A running task is moved, never linked a second time.
    if (link_.owner != nullptr) Stop();

    ThreadSchedule* target = ActivePrimaryThreadSchedule();
    if (group == 0) {
        target = ActiveSecondaryThreadSchedule();
    } else if (group != 2 && GetThreadSchedulerHooks().isNetworkGame != nullptr &&
               GetThreadSchedulerHooks().isNetworkGame() &&
               target == &GetThreadSchedule(ThreadScheduleId::ClientPrimary)) {
        target = &GetThreadSchedule(ThreadScheduleId::Extra);
    }

    // Lower keys run first, so priority 5 becomes -5; INT_MIN cannot be negated and takes the last
    // key.
    const int32_t key = priority == INT_MIN ? INT32_MAX : -priority;
    ThreadBucket* bucket = target->FindOrAddBucket(key);
    if (bucket == nullptr) {
        SK_LOG(LOG_ERROR, "thread %u not started: no memory for a priority bucket", link_.sortKey);
        return;
    }
    bucket->Insert(this);
}

void Thread::Stop() {
    if (link_.owner != nullptr) link_.owner->Remove(this);
}

bool Thread::IsRunning() const { return link_.owner != nullptr; }
