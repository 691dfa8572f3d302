/*
 * Holds delayed firings in a fixed array of slots and delivers them from the task's Run. The sign
 * of a slot's due time is its whole state: negative is free, 0 or more is pending. Delivery
 * follows slot order, not due order, when several are due in one tick.
 */
#include "Source/hud/HudEventQueue.h"

#include <cmath>

#include "Source/core/MissionSession.h"
#include "Source/hud/HudEvent.h"
#include "Source/hud/HudLevelServices.h"

namespace HUD {

EventQueue& EventQueue::Instance() {
    static EventQueue s_queue;
    return s_queue;
}

EventQueue::EventQueue() : now_(&GetMissionTime) { Clear(); }

void EventQueue::SetTimeSource(float (*now)()) { now_ = now != nullptr ? now : &GetMissionTime; }

EventQueue::~EventQueue() { Clear(); }

bool EventQueue::Run(float) {
    for (DelayedEvent& slot : slots_) {
        // A due time of 0 (queued while the clock stood) is pending too.
        if (slot.due < 0.0f) continue;
        if (now_() > slot.due) {
            const EventData data(slot.event, slot.value);
            // The slot is freed before the callbacks run, so one of them can queue a new firing
            // into it; the data was copied out above.
            slot.due = -1.0f;
            slot.event = nullptr;
            data.Fire();
        }
    }
    return true;
}

bool EventQueue::Queue(const EventData& data, float delaySeconds) {
    if (data.GetEvent() == nullptr) return false;
    for (DelayedEvent& slot : slots_) {
        if (slot.due >= 0.0f) continue;
        float due = now_() + (std::isfinite(delaySeconds) ? delaySeconds : 0.0f);
        // A negative due time would mark the slot free and lose the firing, so it becomes 0. With
        // the clock at 10 and a delay of 0.25 the slot is due at 10.25.
        if (!(due >= 0.0f)) due = 0.0f;
        slot.event = data.GetEvent();
        slot.value = data.GetWord();
        slot.due = due;
        return true;
    }
    return false;
}

void EventQueue::Clear() {
    for (DelayedEvent& slot : slots_) slot = DelayedEvent();
}

void EventQueue::Drop(const Event* event) {
    for (DelayedEvent& slot : slots_)
        if (slot.event == event) slot = DelayedEvent();
}

uint32_t EventQueue::GetPendingCount() const {
    uint32_t n = 0;
    for (const DelayedEvent& slot : slots_) n += slot.due >= 0.0f ? 1u : 0u;
    return n;
}

}  // namespace HUD

void ClearDelayedHudEvents() { HUD::EventQueue::Instance().Clear(); }

void StartHudEventQueue() {
    HUD::EventQueue& q = HUD::EventQueue::Instance();
    q.Clear();
    q.Start(0, 0);
}

void StopHudEventQueue() {
    HUD::EventQueue& q = HUD::EventQueue::Instance();
    q.Clear();
    q.Stop();
}
