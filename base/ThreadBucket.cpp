#include "base/ThreadBucket.h"

#include "base/ThreadScheduler.h"

using ThreadSchedulerDetail::RunFrame;

ThreadBucket::ThreadBucket(int32_t key) : m_key(key), m_next(this), m_prev(this) {
    m_tasks.next = &m_tasks;
    m_tasks.prev = &m_tasks;
    m_tasks.sortKey = UINT32_MAX;
}

ThreadBucket::~ThreadBucket() { DetachAll(); }

void ThreadBucket::Insert(Thread* task) {
    ThreadLink& link = task->m_link;
    // Before the first task of a key not below this one's; searched from the
    // tail, where new tasks (the highest serials) belong.
    ThreadLink* at = &m_tasks;
    while (at->prev != &m_tasks && at->prev->sortKey >= link.sortKey) at = at->prev;
    link.owner = this;
    link.task = task;
    link.next = at;
    link.prev = at->prev;
    at->prev->next = &link;
    at->prev = &link;
    ++m_count;
}

void ThreadBucket::Remove(Thread* task) {
    ThreadLink& link = task->m_link;
    if (link.owner != this) return;
    // Every bucket run in progress that would visit this link next moves past it.
    for (RunFrame* f = ThreadSchedulerDetail::TopRunFrame(); f != nullptr; f = f->outer) {
        if (f->cursor == &link) f->cursor = link.next;
    }
    link.prev->next = link.next;
    link.next->prev = link.prev;
    link.owner = nullptr;
    link.next = nullptr;
    link.prev = nullptr;
    link.task = nullptr;
    --m_count;
}

void ThreadBucket::RunThreads(float timeStep) {
    ThreadSchedulerDetail::BeginPass();
    RunFrame frame;
    frame.outer = ThreadSchedulerDetail::TopRunFrame();
    ThreadSchedulerDetail::TopRunFrame() = &frame;
    const uint32_t generation = ThreadSchedulerDetail::ClearGeneration();

    frame.cursor = m_tasks.next;
    while (frame.cursor != nullptr && frame.cursor->task != nullptr) {
        Thread* task = frame.cursor->task;
        frame.cursor = frame.cursor->next;
        frame.current = task;
        const bool keep = task->Run(timeStep);
        // frame.current is null when the task was destroyed during its own Run.
        if (!keep && frame.current == task) delete task;
        frame.current = nullptr;
        if (ThreadSchedulerDetail::ClearGeneration() != generation) break;
    }

    ThreadSchedulerDetail::TopRunFrame() = frame.outer;
    ThreadSchedulerDetail::EndPass();
}

void ThreadBucket::DetachAll() {
    ThreadLink* link = m_tasks.next;
    while (link != &m_tasks) {
        ThreadLink* next = link->next;
        for (RunFrame* f = ThreadSchedulerDetail::TopRunFrame(); f != nullptr; f = f->outer) {
            if (f->cursor == link) f->cursor = nullptr;
        }
        link->owner = nullptr;
        link->next = nullptr;
        link->prev = nullptr;
        link->task = nullptr;
        link = next;
    }
    m_tasks.next = &m_tasks;
    m_tasks.prev = &m_tasks;
    m_count = 0;
}

Thread* ThreadBucket::NextTask(const Thread* task) {
    if (task == nullptr || task->m_link.owner == nullptr) return nullptr;
    return task->m_link.next->task;
}
