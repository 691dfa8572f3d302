/*
 * Runs the tasks of one priority from a circular list that may change while it is walked.
 * RunThreads puts a frame on a stack of runs, and Remove, DetachAll and the task destructor
 * correct the cursor or current task in every frame, so nested runs stay valid too.
 */
#include "base/ThreadBucket.h"

#include "base/MemHeap.h"
#include "base/ThreadScheduler.h"

using scheduler_detail::RunFrame;

// An empty bucket is linked to itself, both in the ring and in its task list, so linking and
// unlinking need no null checks.
ThreadBucket::ThreadBucket(int32_t key) : key_(key), next_(this), prev_(this) {
    tasks_.next = &tasks_;
    tasks_.prev = &tasks_;
    tasks_.sortKey = UINT32_MAX;
}

ThreadBucket::~ThreadBucket() { DetachAll(); }

void ThreadBucket::Insert(Thread* task) {
    ThreadLink& link = task->link_;
    // Before the first task of a key not below this one's; searched from the
    // tail, where new tasks (the highest serials) belong.
    ThreadLink* at = &tasks_;
    while (at->prev != &tasks_ && at->prev->sortKey >= link.sortKey) at = at->prev;
    link.owner = this;
    link.task = task;
    link.next = at;
    link.prev = at->prev;
    at->prev->next = &link;
    at->prev = &link;
    ++count_;
}

void ThreadBucket::Remove(Thread* task) {
    ThreadLink& link = task->link_;
    if (link.owner != this) return;
    // Every bucket run in progress that would visit this link next moves past it.
    for (RunFrame* f = scheduler_detail::TopRunFrame(); f != nullptr; f = f->outer) {
        if (f->cursor == &link) f->cursor = link.next;
    }
    link.prev->next = link.next;
    link.next->prev = link.prev;
    link.owner = nullptr;
    link.next = nullptr;
    link.prev = nullptr;
    link.task = nullptr;
    --count_;
}

void ThreadBucket::DropTasksIn(const void* begin, const void* end) {
    for (ThreadLink* link = tasks_.next; link != &tasks_;) {
        ThreadLink* next = link->next;
        // The link is embedded in the task, so its address tells where the task lies.
        if (LiesInSpan(link, begin, end)) Remove(link->task);
        link = next;
    }
}

void ThreadBucket::RunThreads(float timeStep) {
    scheduler_detail::BeginPass();
    RunFrame frame;
    frame.outer = scheduler_detail::TopRunFrame();
    scheduler_detail::TopRunFrame() = &frame;
    const uint32_t generation = scheduler_detail::ClearGeneration();

    frame.cursor = tasks_.next;
    while (frame.cursor != nullptr && frame.cursor->task != nullptr) {
        Thread* task = frame.cursor->task;
        // Advanced before Run, so the task may unlink or delete itself. A task inserted directly
        // before the cursor waits for the next run.
        frame.cursor = frame.cursor->next;
        frame.current = task;
        const bool keep = task->Run(timeStep);
        // frame.current is null when the task was destroyed during its own Run.
        if (!keep && frame.current == task) delete task;
        frame.current = nullptr;
        // A ThreadSchedule::Clear during Run changes the generation and ends the walk.
        if (scheduler_detail::ClearGeneration() != generation) break;
    }

    scheduler_detail::TopRunFrame() = frame.outer;
    scheduler_detail::EndPass();
}

void ThreadBucket::DetachAll() {
    ThreadLink* link = tasks_.next;
    while (link != &tasks_) {
        ThreadLink* next = link->next;
        for (RunFrame* f = scheduler_detail::TopRunFrame(); f != nullptr; f = f->outer) {
            // No link is left to move on to; the null cursor ends that run's loop.
            if (f->cursor == link) f->cursor = nullptr;
        }
        link->owner = nullptr;
        link->next = nullptr;
        link->prev = nullptr;
        link->task = nullptr;
        link = next;
    }
    tasks_.next = &tasks_;
    tasks_.prev = &tasks_;
    count_ = 0;
}

Thread* ThreadBucket::NextTask(const Thread* task) {
    if (task == nullptr || task->link_.owner == nullptr) return nullptr;
    // After the last task comes the sentinel, whose null task ends the enumeration.
    return task->link_.next->task;
}
