// The cooperative scheduler: five schedules and the pass over them.
//
//   RunThreadSchedules(false, false, dt);   // primary pass (groups other than 0)
//   RunThreadSchedules(true,  false, dt);   // secondary pass (group 0)
//   ClearAllThreadSchedules();               // level unload: detach every task
//
// Tasks (and buckets) lying in a level's heaps leave the schedules when those
// heaps are discarded, whether or not the unload cleared them first.
// The main pair of schedules serves the game world; the client-view pair the
// client-side view of a listening host (SelectClientViewThreadSchedules ...
// SelectMainThreadSchedules); the extra schedule takes tasks of groups other
// than 0 and 2 started in a network game while the client-view pair is active.
// ThreadFrameParity() flips once per primary pass; objects compare it with a
// byte of their own to tell whether they were already updated this frame.
#pragma once

#include <cstdint>

class Thread;
class ThreadBucket;
class ThreadSchedule;
struct ThreadLink;

void RunThreadSchedules(bool secondaryPass, bool includeExtra, float timeStep);
void ClearAllThreadSchedules();
void SelectClientViewThreadSchedules();
void SelectMainThreadSchedules();

uint8_t ThreadFrameParity();

enum class ThreadScheduleId { MainPrimary, MainSecondary, ClientPrimary, ClientSecondary, Extra };
ThreadSchedule& GetThreadSchedule(ThreadScheduleId id);
ThreadSchedule* ActivePrimaryThreadSchedule();
ThreadSchedule* ActiveSecondaryThreadSchedule();

// Poll run before the first schedule of a pass and after each schedule that
// ran; null restores the default poll of the scheduler hooks.
using ThreadPollFn = void (*)();
void SetThreadSchedulePollFunction(ThreadPollFn fn);

// What the scheduler asks the game, installed by the game at start-up. A null
// question answers false; a null default poll polls nothing.
struct ThreadSchedulerHooks {
    bool (*isNetworkGame)() = nullptr;        // tasks started on the client view go to the extra schedule
    bool (*isMultiplayerClient)() = nullptr;  // a pass with the extra schedule runs it
    ThreadPollFn defaultPoll = nullptr;       // the frame loop's 1/30 s updates
};
void SetThreadSchedulerHooks(const ThreadSchedulerHooks& hooks);
const ThreadSchedulerHooks& GetThreadSchedulerHooks();

// Scheduler internals shared by Thread, ThreadBucket and ThreadSchedule.
namespace scheduler_detail {
// One bucket run in progress; nested runs form a stack.
struct RunFrame {
    ThreadLink* cursor = nullptr;   // link that runs next
    Thread* current = nullptr;       // task in Run; cleared when it is destroyed
    RunFrame* outer = nullptr;
};
RunFrame*& TopRunFrame();
// A bucket run or schedule run in progress; buckets that Clear unlinks meanwhile
// are deleted when the outermost one ends.
void BeginPass();
void EndPass();
void DeferBucketDelete(ThreadBucket* bucket);
// Bumped by every Clear; a run stops when it changes under it.
uint32_t ClearGeneration();
void BumpClearGeneration();
}  // namespace scheduler_detail
