/*
 * Keeps priority buckets in a ring of ascending keys and runs them in that order. FindOrAddBucket
 * creates them on demand, and an emptied bucket stays in the ring for reuse until Clear or DropIn
 * takes it out. Clear can happen in the middle of a pass, so it bumps a generation count that
 * RunAll and RunThreads compare after each step.
 */
#include "base/ThreadSchedule.h"

#include <new>

#include "base/MemHeap.h"
#include "base/ThreadScheduler.h"

ThreadSchedule::ThreadSchedule() : head_(INT32_MAX) {}

ThreadSchedule::~ThreadSchedule() { Clear(); }

ThreadBucket* ThreadSchedule::FindOrAddBucket(int32_t key) {
    ThreadBucket* at = head_.next_;
    while (at != &head_ && at->key_ < key) at = at->next_;
    // The sentinel is told apart by address, because a real bucket may also have the key
    // INT32_MAX.
    if (at != &head_ && at->key_ == key) return at;

    ThreadBucket* bucket = new (std::nothrow) ThreadBucket(key);
    if (bucket == nullptr) return nullptr;
    bucket->next_ = at;
    bucket->prev_ = at->prev_;
    at->prev_->next_ = bucket;
    at->prev_ = bucket;
    return bucket;
}

void ThreadSchedule::RunAll(float timeStep) {
    scheduler_detail::BeginPass();
    const uint32_t generation = scheduler_detail::ClearGeneration();
    for (ThreadBucket* b = head_.next_; b != &head_; b = b->next_) {
        b->RunThreads(timeStep);
        // Clear links each bucket to itself, so following next_ afterwards would never reach the
        // head.
        if (scheduler_detail::ClearGeneration() != generation) break;
    }
    scheduler_detail::EndPass();
}

void ThreadSchedule::Clear() {
    scheduler_detail::BumpClearGeneration();
    ThreadBucket* b = head_.next_;
    while (b != &head_) {
        ThreadBucket* next = b->next_;
        b->DetachAll();
        b->next_ = b;
        b->prev_ = b;
        // A RunThreads of this bucket may still be on the stack, so it is not deleted here.
        scheduler_detail::DeferBucketDelete(b);
        b = next;
    }
    head_.next_ = &head_;
    head_.prev_ = &head_;
}

void ThreadSchedule::DropIn(const void* begin, const void* end) {
    ThreadBucket* b = head_.next_;
    while (b != &head_) {
        ThreadBucket* next = b->next_;
        if (LiesInSpan(b, begin, end)) {
            b->DetachAll();   // tasks outside the heap keep no link into it
            // The bucket is unlinked but not deleted, as its memory lies in the span being
            // dropped.
            b->prev_->next_ = b->next_;
            b->next_->prev_ = b->prev_;
        } else {
            b->DropTasksIn(begin, end);
        }
        b = next;
    }
}

uint32_t ThreadSchedule::BucketCount() const {
    uint32_t n = 0;
    for (const ThreadBucket* b = head_.next_; b != &head_; b = b->next_) ++n;
    return n;
}

uint32_t ThreadSchedule::TaskCount() const {
    uint32_t n = 0;
    for (const ThreadBucket* b = head_.next_; b != &head_; b = b->next_) n += b->count_;
    return n;
}

ThreadBucket* ThreadSchedule::NextBucket(const ThreadBucket* bucket) const {
    if (bucket == nullptr || bucket->next_ == &head_) return nullptr;
    return bucket->next_;
}
