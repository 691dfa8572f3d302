// A thread schedule: a sentinel bucket heading a ring of priority buckets in
// ascending key (descending priority) order. Internal to the scheduler
// (base/ThreadScheduler.h is the public side).
#pragma once

#include <cstdint>

#include "base/ThreadBucket.h"

class ThreadSchedule {
public:
    ThreadSchedule();
    ~ThreadSchedule();
    ThreadSchedule(const ThreadSchedule&) = delete;
    ThreadSchedule& operator=(const ThreadSchedule&) = delete;

    // The bucket with the key, made (and linked in order) when missing; null when
    // it cannot be allocated.
    ThreadBucket* FindOrAddBucket(int32_t key);
    // Runs every bucket in ring order.
    void RunAll(float timeStep);
    // Detaches every task and deletes every bucket. During a pass the buckets
    // are only unlinked; they are deleted when the outermost pass ends.
    void Clear();
    // A discarded heap's share: its tasks leave their buckets, and buckets that
    // lay in it leave the ring (neither is deleted: the heap's memory is gone).
    void DropIn(const void* begin, const void* end);

    bool HasBuckets() const { return head_.next_ != &head_; }
    uint32_t BucketCount() const;
    // Running tasks of all buckets.
    uint32_t TaskCount() const;
    ThreadBucket* FirstBucket() const { return HasBuckets() ? head_.next_ : nullptr; }
    ThreadBucket* NextBucket(const ThreadBucket* bucket) const;

private:
    ThreadBucket head_;   // key 0x7FFFFFFF
};
