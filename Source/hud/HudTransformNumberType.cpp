/*
 * Prepares numeric input for transforms that look up keys. ScaledInput checks the event type and
 * applies a loaded factor and one received by event, and MapToRange then clamps or wraps the value
 * into the key range. Derived kinds call them in that order and pass the result to Bracket.
 */
#include "Source/hud/HudTransformNumberType.h"

#include <cmath>

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

bool IsNumberType(const EventData& d) {
    // A missing event counts as type 0, which matches none of the number types.
    const int32_t t = d.GetEvent() != nullptr ? d.GetEvent()->GetType() : 0;
    return t == kEventCount || t == kEventValue || t == kEventFloat;
}

}  // namespace

TransformNumberType::TransformNumberType(const char* name, int32_t outputType) : Transform(name, outputType) {
    factorListener_.Init(&OnFactorEvent, this);
}

TransformNumberType::~TransformNumberType() { factorListener_.Detach(); }

bool TransformNumberType::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    // The present factor is the fallback, so a record without a value changes nothing.
    case HashName("InputFactor"): inputFactor_ = RecordFloat(r, 0, inputFactor_); return true;
    case HashName("EventInputFactor"): return BindListener(r, &factorListener_);
    case HashName("WrapInput"): wrap_ = RecordFloat(r, 0, 0.0f) != 0.0f; return true;
    default: return Transform::ReadProperty(reader, r);
    }
}

void TransformNumberType::WriteProperties(FileStream& s, int indent) {
    WriteFloatProperty(s, indent, "InputFactor", inputFactor_, 1.0f);
    WriteTextProperty(s, indent, "EventInputFactor", factorListener_.GetEventName(true), "");
    WriteIntProperty(s, indent, "WrapInput", wrap_ ? 1 : 0, 0);
    Transform::WriteProperties(s, indent);
}

float TransformNumberType::MapToRange(float v, float first, float last) const {
    if (!wrap_) return v < first ? first : (v > last ? last : v);
    if (v < first) {
        v = first - v;
        if (v < first) v = last - v;
    }
    const float span = last - first;
    // With keys from 0 to 360, 370 becomes 370 - 1 * 360 + 0 = 10, while 360 itself stays. The
    // span test prevents a division by zero when there is a single key.
    if (v > last && span > 0.0f) v = v - std::trunc(v / span) * span + first;
    return v;
}

bool TransformNumberType::ScaledInput(const EventData& data, bool useFactors, float& out) const {
    if (!IsNumberType(data)) return false;
    out = data.AsFloat();
    if (useFactors) out *= inputFactor_ * eventFactor_;
    // A product that overflows to infinity is refused here; out has been written by then, so
    // callers must test the result before using it.
    return std::isfinite(out);
}

void TransformNumberType::OnFactorEvent(const EventData& data, void* context) {
    auto* t = static_cast<TransformNumberType*>(context);
    if (!IsNumberType(data)) return;
    const float f = data.AsFloat();
    // A factor that is not finite is dropped and the last good one stays. The new factor takes
    // effect with the next input.
    if (std::isfinite(f)) t->eventFactor_ = f;
}

}  // namespace HUD
