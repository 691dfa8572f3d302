// HUD::EventQueue: the task that delivers delayed HUD events. 32 slots
// {event, value, due time}; a slot is pending while its due time (mission
// clock seconds) is 0 or more and fires at the first tick whose mission time
// is strictly past it. The one instance is started at mission start and
// stopped at game end (StartHudEventQueue / StopHudEventQueue,
// HudLevelServices.h).
//
//   HUD::EventData d; d.SetInt(updated, 1);
//   d.FireDelayed(0.25f);                       // a free slot, or lost
//   HUD::EventQueue::Instance().Run(dt);        // what the scheduler does once a frame
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/hud/HudEventData.h"
#include "base/Thread.h"

namespace HUD {

class Event;

class EventQueue : public Thread {
public:
    static constexpr int kSlots = 32;

    struct DelayedEvent {
        Event* event = nullptr;
        uintptr_t value = 0;
        float due = -1.0f;   // negative: free
    };

    // The process-wide instance, constructed at its first use.
    static EventQueue& Instance();

    EventQueue();
    ~EventQueue() override;

    // Fires every slot due before the mission time; stays alive.
    bool Run(float timeStep) override;

    // Takes the first free slot (false when none is free).
    bool Queue(const EventData& data, float delaySeconds);
    // Marks every slot free.
    void Clear();
    // Frees the slots of one event (the event is being destroyed).
    void Drop(const Event* event);
    uint32_t GetPendingCount() const;
    const DelayedEvent& GetSlot(int i) const { return slots_[i]; }
    // The clock the queue reads (GetMissionTime unless a test gives its own; null restores it).
    void SetTimeSource(float (*now)());

private:
    DelayedEvent slots_[kSlots];
    float (*now_)();
};

}  // namespace HUD
