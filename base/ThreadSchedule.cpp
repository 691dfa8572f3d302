#include "base/ThreadSchedule.h"

#include <new>

#include "base/ThreadScheduler.h"

ThreadSchedule::ThreadSchedule() : m_head(INT32_MAX) {}

ThreadSchedule::~ThreadSchedule() { Clear(); }

ThreadBucket* ThreadSchedule::FindOrAddBucket(int32_t key) {
    ThreadBucket* at = m_head.m_next;
    while (at != &m_head && at->m_key < key) at = at->m_next;
    if (at != &m_head && at->m_key == key) return at;

    ThreadBucket* bucket = new (std::nothrow) ThreadBucket(key);
    if (bucket == nullptr) return nullptr;
    bucket->m_next = at;
    bucket->m_prev = at->m_prev;
    at->m_prev->m_next = bucket;
    at->m_prev = bucket;
    return bucket;
}

void ThreadSchedule::RunAll(float timeStep) {
    ThreadSchedulerDetail::BeginPass();
    const uint32_t generation = ThreadSchedulerDetail::ClearGeneration();
    for (ThreadBucket* b = m_head.m_next; b != &m_head; b = b->m_next) {
        b->RunThreads(timeStep);
        if (ThreadSchedulerDetail::ClearGeneration() != generation) break;
    }
    ThreadSchedulerDetail::EndPass();
}

void ThreadSchedule::Clear() {
    ThreadSchedulerDetail::BumpClearGeneration();
    ThreadBucket* b = m_head.m_next;
    while (b != &m_head) {
        ThreadBucket* next = b->m_next;
        b->DetachAll();
        b->m_next = b;
        b->m_prev = b;
        ThreadSchedulerDetail::DeferBucketDelete(b);
        b = next;
    }
    m_head.m_next = &m_head;
    m_head.m_prev = &m_head;
}

uint32_t ThreadSchedule::BucketCount() const {
    uint32_t n = 0;
    for (const ThreadBucket* b = m_head.m_next; b != &m_head; b = b->m_next) ++n;
    return n;
}

uint32_t ThreadSchedule::TaskCount() const {
    uint32_t n = 0;
    for (const ThreadBucket* b = m_head.m_next; b != &m_head; b = b->m_next) n += b->m_count;
    return n;
}

ThreadBucket* ThreadSchedule::NextBucket(const ThreadBucket* bucket) const {
    if (bucket == nullptr || bucket->m_next == &m_head) return nullptr;
    return bucket->m_next;
}
