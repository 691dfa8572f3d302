// Timer: a named mission timer. Scripts create it by name, set its value in
// seconds and its rate, start it, and hear "TimerElapse" when the value has
// run down to zero. Timers come from the pool "Timer" and are listed in the
// timer table by name (MissionTimers.h).
//
//   Timer* t = CreateTimer("countdown");   // the existing one of that name, or null past the capacity
//   t->SetValue(30.0f); t->Start();
//
// A timer runs as a cooperative task (priority 10, group 1); it stops itself
// when it elapses and keeps its value. Main thread only.
#pragma once

#include <cstdint>

#include "base/KtlHandled.h"
#include "base/Thread.h"

class Timer : public Thread, public KtlHandled {
public:
    static constexpr int kPriority = 10;
    static constexpr int kGroup = 1;

    // Registers the timer under the name (the name text goes to the string pool).
    explicit Timer(const char* name);
    ~Timer() override;

    bool Run(float timeStep) override;
    // Starts the task when it is not running.
    void Start();
    using Thread::Start;

    uint32_t GetNameHash() const { return name_; }
    // The name text (from the string pool; "" when it could not be kept).
    const char* GetName() const;
    float GetValue() const { return value_; }
    void SetValue(float seconds) { value_ = seconds; }
    float GetRate() const { return rate_; }
    void SetRate(float rate) { rate_ = rate; }

private:
    uint32_t name_;
    float value_ = 0.0f;
    float rate_ = 1.0f;
};
