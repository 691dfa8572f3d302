/*
 * Keeps one process-wide state with five schedules and runs passes over them. A pass takes the
 * active primary or secondary schedule, at times the extra one as well, and polls before and after
 * each run. BeginPass and EndPass count nested runs; while the count is above zero, bucket deletes
 * are queued, and they are carried out when it returns to zero. Switching pairs moves the active
 * pointers and the parity together.
 */
#include "base/ThreadScheduler.h"

#include <utility>
#include <vector>

#include "base/MemHeap.h"
#include "base/PlatformAllocator.h"

#include "base/ThreadBucket.h"
#include "base/ThreadSchedule.h"

namespace {

struct SchedulerState {
    ThreadSchedule schedules[5];
    ThreadSchedule* activePrimary = &schedules[0];
    ThreadSchedule* activeSecondary = &schedules[1];
    bool clientViewActive = false;
    uint8_t activeParity = 1;
    uint8_t savedParity = 1;   // parity of the pair that is not active
    ThreadPollFn poll = nullptr;
    ThreadSchedulerHooks hooks;
    scheduler_detail::RunFrame* topFrame = nullptr;
    int passDepth = 0;
    uint32_t clearGeneration = 0;
    std::vector<ThreadBucket*, PlatformAllocator<ThreadBucket*>> deferred;   // outlives the per-load heaps
};

void DropThreadsIn(const void* begin, const void* end);

// Never destroyed: tasks with static storage may stop after exit handlers ran.
SchedulerState& State() {
    static SchedulerState* s = PlatformNew<SchedulerState>();
    // The static initialiser registers the hook on the first State call and not again.
    static const bool s_hooked = MemHeapAddLevelDiscardHook(&DropThreadsIn);
    (void)s_hooked;
    return *s;
}

// Tasks and buckets of a level's heaps never outlive them, whether or not the
// unload cleared the schedules first.
void DropThreadsIn(const void* begin, const void* end) {
    for (ThreadSchedule& schedule : State().schedules) schedule.DropIn(begin, end);
    // A queued bucket inside the discarded span has to be forgotten here, or EndPass would delete
    // memory that is already gone.
    std::erase_if(State().deferred, [&](ThreadBucket* b) { return LiesInSpan(b, begin, end); });
}

void Poll() {
    ThreadPollFn fn = State().poll;
    if (fn != nullptr) {
        fn();
    } else if (ThreadPollFn poll = State().hooks.defaultPoll; poll != nullptr) {
        poll();
    }
}

// Makes the client-view pair (or the main pair) active; each pair keeps its own parity.
void SelectSchedulePair(bool clientView) {
    SchedulerState& s = State();
    // Selecting the pair that is already active must change nothing, since the swap below would
    // give it the other pair's parity.
    if (s.clientViewActive == clientView) return;
    s.clientViewActive = clientView;
    ThreadSchedule* first = &s.schedules[clientView ? 2 : 0];
    s.activePrimary = first;
    s.activeSecondary = first + 1;
    std::swap(s.activeParity, s.savedParity);
}

}  // namespace

namespace scheduler_detail {

RunFrame*& TopRunFrame() { return State().topFrame; }

void BeginPass() { ++State().passDepth; }

void EndPass() {
    SchedulerState& s = State();
    if (--s.passDepth > 0) return;
    s.passDepth = 0;
    // The queue is emptied before the loop, so a pass that begins and ends inside a bucket's
    // destructor can neither change the vector being walked nor delete a bucket twice.
    std::vector<ThreadBucket*, PlatformAllocator<ThreadBucket*>> doomed;
    doomed.swap(s.deferred);
    for (ThreadBucket* b : doomed) delete b;
}

void DeferBucketDelete(ThreadBucket* bucket) {
    SchedulerState& s = State();
    if (s.passDepth > 0) {
        s.deferred.push_back(bucket);
    } else {
        delete bucket;
    }
}

uint32_t ClearGeneration() { return State().clearGeneration; }

void BumpClearGeneration() { ++State().clearGeneration; }

}  // namespace scheduler_detail

void SetThreadSchedulerHooks(const ThreadSchedulerHooks& hooks) { State().hooks = hooks; }

const ThreadSchedulerHooks& GetThreadSchedulerHooks() { return State().hooks; }

void RunThreadSchedules(bool secondaryPass, bool includeExtra, float timeStep) {
    SchedulerState& s = State();
    ThreadSchedule* run[2] = {nullptr, nullptr};
    if (secondaryPass) {
        run[0] = s.activeSecondary;
    } else {
        // Flipped before any task runs, so tasks of this pass already see the new value; a
        // secondary pass leaves it alone.
        s.activeParity = s.activeParity == 0 ? 1 : 0;
        run[0] = s.activePrimary;
        if (includeExtra && s.hooks.isMultiplayerClient != nullptr && s.hooks.isMultiplayerClient()) {
            run[1] = &s.schedules[4];
        }
    }

    bool polled = false;
    for (ThreadSchedule* schedule : run) {
        if (schedule == nullptr) continue;   // one without buckets runs nothing, but is polled around
        // One schedule gives two polls, two schedules give three.
        if (!polled) {
            Poll();
            polled = true;
        }
        schedule->RunAll(timeStep);
        Poll();
    }
}

void ClearAllThreadSchedules() {
    for (ThreadSchedule& schedule : State().schedules) schedule.Clear();
}

void SelectClientViewThreadSchedules() { SelectSchedulePair(true); }

void SelectMainThreadSchedules() { SelectSchedulePair(false); }

uint8_t ThreadFrameParity() { return State().activeParity; }

// The enumerators index the array directly, so their order must match the layout used above: main
// pair at 0 and 1, client pair at 2 and 3, extra at 4.
ThreadSchedule& GetThreadSchedule(ThreadScheduleId id) {
    return State().schedules[static_cast<int>(id)];
}

ThreadSchedule* ActivePrimaryThreadSchedule() { return State().activePrimary; }

ThreadSchedule* ActiveSecondaryThreadSchedule() { return State().activeSecondary; }

void SetThreadSchedulePollFunction(ThreadPollFn fn) { State().poll = fn; }
