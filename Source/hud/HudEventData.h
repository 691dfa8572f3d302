// HUD::EventData: an event and the value it carries, built on the stack by
// the firing code. The value is one word: an integer, a float's bits or a
// borrowed pointer (a colour word, a wide text, three floats, a model or a
// texture) that receivers read during their callback only.
//
//   HUD::EventData d;
//   d.SetFloat(fraction, 0.5f);   d.Fire();
//   d.SetText(message, u"Hi");    d.Fire();
//   if (data.GetEvent()->GetType() == HUD::kEventFloat) v = data.AsFloat();   // in a callback
//
// Main thread only.
#pragma once

#include <cstdint>
#include <cstring>

namespace HUD {

class Event;

class EventData {
public:
    EventData() = default;
    EventData(Event* event, uintptr_t value) : event_(event), value_(value) {}

    void SetInt(Event* event, int32_t value) { Set(event, static_cast<uint32_t>(value)); }
    void SetFloat(Event* event, float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Set(event, bits);
    }
    // A colour word: bytes blue, green, red, alpha in memory (0xAARRGGBB).
    void SetColor(Event* event, const uint32_t* colour) { SetPointer(event, colour); }
    void SetText(Event* event, const char16_t* text) { SetPointer(event, text); }
    void SetVector(Event* event, const float* xyz) { SetPointer(event, xyz); }
    void SetPointer(Event* event, const void* pointer) {
        event_ = event;
        value_ = reinterpret_cast<uintptr_t>(pointer);
    }

    // Delivers the data to the event's listeners; nothing without an event.
    void Fire() const;
    // Queues a copy for delivery once the mission clock is past now + delay
    // (HudEventQueue.h); lost when all 32 slots are pending.
    void FireDelayed(float delaySeconds) const;

    Event* GetEvent() const { return event_; }
    uint32_t GetValue() const { return static_cast<uint32_t>(value_); }
    uintptr_t GetWord() const { return value_; }
    const void* GetPointer() const { return reinterpret_cast<const void*>(value_); }
    // Type 1: the low byte; types 2 to 4: the 32 bits not 0; else false.
    bool AsBool() const;
    // Types 2 and 3: the integer; type 4: the float; else 0.
    float AsFloat() const;
    int32_t AsInt() const { return static_cast<int32_t>(GetValue()); }
    float GetFloatBits() const {
        const uint32_t bits = GetValue();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }

private:
    void Set(Event* event, uint32_t word) {
        event_ = event;
        value_ = word;
    }

    Event* event_ = nullptr;
    uintptr_t value_ = 0;
};

}  // namespace HUD
