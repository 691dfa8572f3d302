// HUD::TransformNumberType: the base of the transforms driven by a number
// (HudTransform.h). The input value is scaled by "InputFactor" and by the
// last value of "EventInputFactor", then held to the key range, or wrapped
// into it with "WrapInput", before the derived kind looks up its keys.
//
//   float v = MapToRange(value, firstKey, lastKey);   // clamp, or wrap
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Source/hud/HudEventListener.h"
#include "Source/hud/HudTransform.h"

namespace HUD {

class TransformNumberType : public Transform {
public:
    ~TransformNumberType() override;

    // The number kinds' keys first ("InputFactor", "EventInputFactor", "WrapInput"), then the base's.
    bool ReadProperty(ChunkCursor& reader, const PropertyRecord& record) override;
    void WriteProperties(FileStream& stream, int indent) override;

    // Without wrap v is held to [first, last]. With wrap a v below first
    // becomes its distance below first (and, still below, last minus that),
    // and a v above last is taken modulo the span from first; a span of 0
    // wraps nothing.
    float MapToRange(float v, float first, float last) const;
    // The input as a float times both factors; false for a type that is not
    // 2, 3 or 4 or a result that is not finite.
    bool ScaledInput(const EventData& data, bool useFactors, float& out) const;

    // The keys around v in keys ascending by value (a non-empty table): hi the
    // first whose value is at least v (the last past the end), lo the one
    // before it (the first before the start); yields how far v lies from lo
    // to hi, 0 when both have one value.
    template <class Key>
    static float Bracket(const std::vector<Key>& keys, float v, const Key*& lo, const Key*& hi) {
        const size_t n = keys.size();
        size_t i = 0;
        while (i < n && keys[i].value < v) ++i;
        hi = &keys[i < n ? i : n - 1];
        lo = &keys[i > 0 ? i - 1 : 0];
        return hi->value != lo->value ? (v - lo->value) / (hi->value - lo->value) : 0.0f;
    }

    float GetInputFactor() const { return inputFactor_; }
    float GetEventFactor() const { return eventFactor_; }
    bool GetWrap() const { return wrap_; }

protected:
    TransformNumberType(const char* name, int32_t outputType);

private:
    static void OnFactorEvent(const EventData& data, void* context);

    float inputFactor_ = 1.0f;
    float eventFactor_ = 1.0f;
    EventListener factorListener_;
    bool wrap_ = false;
};

}  // namespace HUD
