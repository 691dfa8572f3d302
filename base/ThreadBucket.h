// One priority level of a thread schedule: a circular list of the running
// tasks of that priority, kept in ascending serial order. Buckets form the
// ring of their schedule in ascending key (= -priority) order. Internal to
// the scheduler (base/ThreadScheduler.h is the public side).
#pragma once

#include <cstdint>

#include "base/Thread.h"

class ThreadBucket {
public:
    explicit ThreadBucket(int32_t key);
    ~ThreadBucket();
    ThreadBucket(const ThreadBucket&) = delete;
    ThreadBucket& operator=(const ThreadBucket&) = delete;

    int32_t GetKey() const { return key_; }
    uint32_t GetCount() const { return count_; }
    bool IsEmpty() const { return tasks_.next == &tasks_; }

    // Inserts a stopped task's link in serial order.
    void Insert(Thread* task);
    // Takes a running task of this bucket out (moves the run cursor past it).
    void Remove(Thread* task);
    // Runs every task once; a task whose Run returns false is deleted.
    void RunThreads(float timeStep);
    // Clears every task's link (the tasks are not deleted).
    void DetachAll();
    // Takes out every task whose object lies in [begin, end) (a discarded heap:
    // the tasks are neither read beyond their links nor deleted).
    void DropTasksIn(const void* begin, const void* end);

    // Task order of the bucket, for inspection: the first task, then the one after `task`.
    Thread* FirstTask() const { return tasks_.next->task; }
    static Thread* NextTask(const Thread* task);

private:
    friend class ThreadSchedule;
    int32_t key_;
    ThreadBucket* next_;
    ThreadBucket* prev_;
    ThreadLink tasks_;   // sentinel
    uint32_t count_ = 0;
};
