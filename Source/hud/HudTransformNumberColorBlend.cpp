/*
 * Blends the key colour found by the base class with a second colour that arrives by event, then
 * fires the result. Two listeners store the latest blend colour and alpha. Neither of them fires
 * the output, so a change shows only with the next number input.
 */
#include "Source/hud/HudTransformNumberColorBlend.h"

#include <cmath>
#include <new>

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

const char* const TransformNumberColorBlend::kModeNames[2] = {"Alpha", "Additive"};

TransformNumberColorBlend::Factory::Factory() { SetKindWord("TransformNumberColorBlend"); }

Item* TransformNumberColorBlend::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) TransformNumberColorBlend(name, callback, context));
}

TransformNumberColorBlend::TransformNumberColorBlend(const char* name, InitCallback callback, void* context)
    : TransformNumberColor(name) {
    // The listeners hold a plain pointer to this object, which the static handlers cast back. The
    // destructor detaches both so that no event reaches a destroyed transform.
    blendListener_.Init(&OnBlendEvent, this);
    alphaListener_.Init(&OnAlphaEvent, this);
    if (callback != nullptr) callback(this, context);
}

TransformNumberColorBlend::~TransformNumberColorBlend() {
    blendListener_.Detach();
    alphaListener_.Detach();
}

bool TransformNumberColorBlend::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    switch (r.nameHash) {
    case HashName("EventBlend"): return BindListener(r, &blendListener_);
    case HashName("EventAlpha"): return BindListener(r, &alphaListener_);
    // Given as a fraction in the data: 0.5 becomes 127.5 before it is made a byte.
    case HashName("Alpha"): alpha_ = ClampToByte(RecordFloat(r, 0, 0.0f) * 255.0f); return true;
    case HashName("BlendMode"): {
        const int m = MatchEnumName(kModeNames, 2, RecordText(r, 0));
        // The name index counts from 0 and the modes from 1, so "Additive" at index 1 becomes 2.
        // An unknown name leaves the mode as it was.
        if (m >= 0) mode_ = m + 1;
        return true;
    }
    default: return TransformNumberColor::ReadProperty(reader, r);
    }
}

void TransformNumberColorBlend::WriteProperties(FileStream& s, int indent) {
    WriteTextProperty(s, indent, "BlendMode", kModeNames[mode_ == kModeAdditive ? 1 : 0], "Alpha");
    WriteTextProperty(s, indent, "EventBlend", blendListener_.GetEventName(true), "");
    WriteTextProperty(s, indent, "EventAlpha", alphaListener_.GetEventName(true), "");
    TransformNumberColor::WriteProperties(s, indent);
}

uint32_t TransformNumberColorBlend::Blend(uint32_t key) const {
    uint32_t out = key & 0xFF000000u;
    const uint32_t a = alpha_;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t b = (blend_ >> shift) & 0xFF, c = (key >> shift) & 0xFF;
        // Integer arithmetic that drops fractions: with alpha 127 a key channel of 255 contributes
        // 255 * 127 / 256 = 126. Added to a blend channel of 200 that makes 326, which the cap
        // below brings to 255; without it the carry would spill into the next channel.
        uint32_t v = mode_ == kModeAdditive ? b + c * a / 256 : (b * (255 - a)) / 256 + c * a / 256;
        if (v > 255) v = 255;
        out |= v << shift;
    }
    return out;
}

void TransformNumberColorBlend::OnInput(const EventData& data) {
    float v;
    uint32_t colour;
    // Passing false leaves out both input factors, unlike the base class.
    if (ScaledInput(data, false, v) && KeyColor(v, colour)) {
        colour = Blend(colour);
        FireOutput(&colour);
    }
}

void TransformNumberColorBlend::OnBlendEvent(const EventData& data, void* context) {
    auto* t = static_cast<TransformNumberColorBlend*>(context);
    if (data.GetEvent() == nullptr || data.GetEvent()->GetType() != kEventColor || data.GetPointer() == nullptr) return;
    // The colour is copied out at once, so the sender's memory need not outlive the event.
    t->blend_ = *static_cast<const uint32_t*>(data.GetPointer());
}

void TransformNumberColorBlend::OnAlphaEvent(const EventData& data, void* context) {
    auto* t = static_cast<TransformNumberColorBlend*>(context);
    const int32_t type = data.GetEvent() != nullptr ? data.GetEvent()->GetType() : 0;
    // Just the low byte counts, so 256 gives alpha 0 and 300 gives 44.
    if (type == kEventCount || type == kEventValue) t->alpha_ = static_cast<uint8_t>(data.GetValue() & 0xFF);
    if (type == kEventFloat) t->alpha_ = ClampToByte(data.GetFloatBits() * 255.0f);
}

}  // namespace HUD
