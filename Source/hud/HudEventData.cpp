/*
 * Delivers an event's value at once or through the queue, and reads the value word according to
 * the event's type. Pointer types, and data without an event, read as false or 0.
 */
#include "Source/hud/HudEventData.h"

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventQueue.h"

namespace HUD {

void EventData::Fire() const {
    if (event_ != nullptr) event_->Fire(*this);
}

void EventData::FireDelayed(float delaySeconds) const { EventQueue::Instance().Queue(*this, delaySeconds); }

bool EventData::AsBool() const {
    if (event_ == nullptr) return false;
    switch (event_->GetType()) {
    case kEventTrigger:
        // Just the low byte counts for a trigger: 1 is true, but 256 (0x100) is false.
        return (GetValue() & 0xFFu) != 0;
    case kEventCount:
    case kEventValue:
    case kEventFloat:
        return GetValue() != 0;
    default:
        return false;
    }
}

float EventData::AsFloat() const {
    if (event_ == nullptr) return 0.0f;
    switch (event_->GetType()) {
    case kEventCount:
    case kEventValue:
        return static_cast<float>(AsInt());
    case kEventFloat:
        return GetFloatBits();
    default:
        return 0.0f;
    }
}

}  // namespace HUD
