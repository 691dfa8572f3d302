/*
 * Maps a number to a colour by blending between keys loaded from the data. OnInput has the base
 * scale the input, KeyColor brings it into the range of the first and last key, and ColorAt blends
 * the two keys around it. The keys are never sorted here, so they must be read in ascending order
 * of value.
 */
#include "Source/hud/HudTransformNumberColor.h"

#include <cmath>
#include <new>

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudNames.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

namespace {

bool FiniteValues(const PropertyRecord& r, uint32_t n) {
    // The count is tested first so that GetFloat is not asked for values the record lacks.
    if (r.valueCount < n) return false;
    for (uint32_t i = 0; i < n; ++i)
        if (!std::isfinite(r.GetFloat(i))) return false;
    return true;
}

}  // namespace

TransformNumberColor::Factory::Factory() { SetKindWord("TransformNumberColor"); }

Item* TransformNumberColor::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) TransformNumberColor(name, callback, context));
}

// Takes no callback because a derived constructor has to call it itself, once its own part of the
// object is built.
TransformNumberColor::TransformNumberColor(const char* name) : TransformNumberType(name, kEventColor) {}

TransformNumberColor::TransformNumberColor(const char* name, InitCallback callback, void* context)
    : TransformNumberColor(name) {
    if (callback != nullptr) callback(this, context);
}

bool TransformNumberColor::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    if (r.nameHash != HashName("NumberColor")) return TransformNumberType::ReadProperty(reader, r);
    if (keys_.size() < kMaxKeys && FiniteValues(r, 4)) {
        // Alpha is always opaque: 255, 0, 0 packs to 0xFFFF0000. That is why WriteProperties
        // writes three components.
        const uint32_t colour = 0xFF000000u | static_cast<uint32_t>(ClampToByte(r.GetFloat(1))) << 16 |
                                static_cast<uint32_t>(ClampToByte(r.GetFloat(2))) << 8 | ClampToByte(r.GetFloat(3));
        keys_.push_back({r.GetFloat(0), colour});
    }
    return true;
}

void TransformNumberColor::FinishLoad() { keys_.shrink_to_fit(); }

void TransformNumberColor::WriteProperties(FileStream& s, int indent) {
    for (const Key& k : keys_) {
        WriteIndent(s, indent);
        WriteFormat(s, "NumberColor(%f, %d, %d, %d)\n", static_cast<double>(k.value), (k.colour >> 16) & 0xFF,
                    (k.colour >> 8) & 0xFF, k.colour & 0xFF);
    }
    TransformNumberType::WriteProperties(s, indent);
}

bool TransformNumberColor::ColorAt(float v, uint32_t& out) const {
    if (keys_.empty()) return false;
    const Key *lo, *hi;
    const float t = Bracket(keys_, v, lo, hi);
    // Bracket gives the same key twice when v is at or below the first key, so there is nothing to
    // blend.
    if (hi->value == lo->value) {
        out = hi->colour;
        return true;
    }
    out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float a = static_cast<float>((lo->colour >> shift) & 0xFF), b = static_cast<float>((hi->colour >> shift) & 0xFF);
        // Each byte is blended on its own. Halfway from red 255 to red 0 gives 127.5 + 0.5 = 128.
        out |= static_cast<uint32_t>(ClampToByte(a * (1.0f - t) + b * t + 0.5f)) << shift;
    }
    return true;
}

bool TransformNumberColor::KeyColor(float input, uint32_t& out) const {
    // Must precede front() and back(), which are undefined on an empty vector.
    if (keys_.empty()) return false;
    return ColorAt(MapToRange(input, keys_.front().value, keys_.back().value), out);
}

void TransformNumberColor::OnInput(const EventData& data) {
    float v;
    uint32_t colour;
    if (ScaledInput(data, true, v) && KeyColor(v, colour)) FireOutput(&colour);
}

}  // namespace HUD
