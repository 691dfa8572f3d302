/*
 * Keeps a number between two limits and turns it into a fill fraction. The number arrives from a
 * loaded record, a property edit or a bound event, and all but loading pass it straight through
 * SetValue. Two copies are held: value_ is the authored number that gets saved, current_ the live
 * one that events move.
 */
#include "Source/hud/HudElementBar.h"

#include <cfloat>
#include <cmath>

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

ElementBar::ElementBar() { valueListener_.Init(&OnValueEvent, this); }

// The listener was given this object as its context, so it must leave its event before the object
// goes.
ElementBar::~ElementBar() { valueListener_.Detach(); }

// Clamps x, with NaN becoming the minimum, and returns its place in the range: limits 20 and 120
// with x 70 give 50 / 100 = 0.5. Equal limits give 0 rather than a division by zero.
float ElementBar::SetValue(float x) {
    if (std::isnan(x) || x < minimum_) x = minimum_;
    if (x > maximum_) x = maximum_;
    current_ = x;
    const float range = maximum_ - minimum_;
    return range != 0.0f ? (x - minimum_) / range : 0.0f;
}

void ElementBar::AddProperties(Item::Factory& factory) {
    factory.AddFloatProperty("Value", 0.0f, FLT_MAX, 0.01f);
    factory.AddFloatProperty("MinValue", 0.0f, FLT_MAX, 0.01f);
    factory.AddFloatProperty("MaxValue", 0.0f, FLT_MAX, 0.01f);
    factory.AddProperty("EventValue", kPropertyEvent);
}

bool ElementBar::SetBarProperty(uint32_t hash, const PropertyValue& v) {
    switch (hash) {
    case HashName("Value"):
        // Only current_ is clamped next; value_ keeps the number as entered.
        value_ = current_ = v.f[0];
        SetValue(v.f[0]);
        return true;
    case HashName("MinValue"):
    case HashName("MaxValue"):
        (hash == HashName("MinValue") ? minimum_ : maximum_) = v.f[0];
        // Narrowing loses the live value: 80 cut to 50 by a new maximum stays 50 when the maximum
        // rises again.
        SetValue(current_);
        return true;
    case HashName("EventValue"): EventListener::AttachByName(v.text, &valueListener_); return true;
    default: return false;
    }
}

bool ElementBar::GetBarProperty(uint32_t hash, PropertyValue& out) const {
    switch (hash) {
    case HashName("Value"): out.f[0] = current_; return true;
    case HashName("MinValue"): out.f[0] = minimum_; return true;
    case HashName("MaxValue"): out.f[0] = maximum_; return true;
    case HashName("EventValue"): out.text = valueListener_.GetEventName(false); return true;
    default: return false;
    }
}

// Stores numbers unclamped, since a value may be read before its limits; FinishBarLoad must
// follow.
bool ElementBar::ReadBarProperty(const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("Value"): value_ = current_ = RecordFloat(r, 0, 0.0f); return true;
    case HashName("MinValue"): minimum_ = RecordFloat(r, 0, 0.0f); return true;
    case HashName("MaxValue"): maximum_ = RecordFloat(r, 0, 1.0f); return true;
    case HashName("EventValue"): return BindListener(r, &valueListener_);
    default: return false;
    }
}

void ElementBar::FinishBarLoad() {
    // Reversed limits collapse to the minimum: 5 and 3 become 5 and 5.
    if (minimum_ > maximum_) maximum_ = minimum_;
    SetValue(current_);
}

void ElementBar::WriteBarProperties(FileStream& s, int indent) const {
    WriteFloatProperty(s, indent, "Value", value_, 0.0f);
    WriteFloatProperty(s, indent, "MinValue", minimum_, 0.0f);
    WriteFloatProperty(s, indent, "MaxValue", maximum_, 1.0f);
    WriteTextProperty(s, indent, "EventValue", valueListener_.GetEventName(true), "");
}

void ElementBar::OnValueEvent(const EventData& data, void* context) {
    const int32_t type = data.GetEvent()->GetType();
    // Events of other types leave the value untouched.
    if (type != kEventCount && type != kEventValue && type != kEventFloat) return;
    static_cast<ElementBar*>(context)->SetValue(data.AsFloat());
}

}  // namespace HUD
