// Cooperative task base. A started task runs once per frame on the main
// thread: the scheduler calls Run(timeStep); when Run returns false the
// scheduler deletes the task through its virtual destructor.
//
//   class Blinker : public Thread {
//       bool Run(float dt) override { ...; return alive; }
//   };
//   auto* b = new Blinker; b->Start(5, 1);   // priority 5 (higher runs first), group 1
//   b->Stop();                              // unlinked; Start again later
//
// Group 0 tasks run in the secondary pass. Within one priority tasks run in
// ascending order of their serial, a 32-bit number given at construction, so
// the order is the same on every run. Starting a running task moves it to the
// requested priority and group (it is never linked twice). Run may start,
// stop or delete any task, itself included; a task that deletes itself in
// Run must then not touch its members (the scheduler will not either).
#pragma once

#include <cstdint>

class Thread;
class ThreadBucket;

// Schedule link: embedded in every task and used as the sentinel of a bucket's
// circular task list (task null in a sentinel).
struct ThreadLink {
    ThreadBucket* owner = nullptr;   // bucket holding the task; null while not running
    ThreadLink* next = nullptr;
    ThreadLink* prev = nullptr;
    Thread* task = nullptr;
    uint32_t sortKey = 0;            // the task's serial
};

class Thread {
public:
    Thread();
    // A copy is a new, stopped task with a serial of its own.
    Thread(const Thread& other);
    Thread& operator=(const Thread& other);
    virtual ~Thread();

    // One step of the task; false asks the scheduler to delete it.
    virtual bool Run(float timeStep) = 0;
    // Links the task into the active schedules (group 0: the secondary pass).
    virtual void Start(int priority, int group);
    // Unlinks the task when it is running; nothing otherwise.
    virtual void Stop();
    virtual bool IsRunning() const;

    uint32_t GetSerial() const { return link_.sortKey; }

    // Serial given to the next task constructed (tests make orders explicit with it).
    static uint32_t PeekNextSerial();
    static void SetNextSerial(uint32_t serial);

private:
    friend class ThreadBucket;
    friend class ThreadSchedule;
    ThreadLink link_;
};
