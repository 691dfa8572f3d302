/*
 * Maps a number to a point by blending linearly between keys loaded from the data. OnInput scales
 * the input, maps it into the range of the first and last key and fires the three blended floats.
 * Keys stay in the order read, which must ascend by value for the search to work.
 */
#include "Source/hud/HudTransformNumberVector3.h"

#include <cmath>
#include <new>

#include "Source/hud/HudEvent.h"
#include "Source/hud/HudEventData.h"
#include "Source/hud/HudTextWriters.h"
#include "base/NameHash.h"
#include "base/PropertyRecord.h"

namespace HUD {

TransformNumberVector3::Factory::Factory() { SetKindWord("TransformNumberVector3"); }

Item* TransformNumberVector3::Factory::Create(const char* name, InitCallback callback, void* context) {
    return Made(new (std::nothrow) TransformNumberVector3(name, callback, context));
}

TransformNumberVector3::TransformNumberVector3(const char* name, InitCallback callback, void* context)
    : TransformNumberType(name, kEventPosition) {
    if (callback != nullptr) callback(this, context);
}

bool TransformNumberVector3::ReadProperty(ChunkCursor& reader, const PropertyRecord& r) {
    if (r.nameHash != HashName("NumberVector3")) return TransformNumberType::ReadProperty(reader, r);
    // Short or surplus records are consumed without effect, and the count is checked before the
    // four values are read.
    if (keys_.size() >= kMaxKeys || r.valueCount < 4) return true;
    Key k{r.GetFloat(0), {r.GetFloat(1), r.GetFloat(2), r.GetFloat(3)}};
    // One bad component rejects the whole key, since it would spread into each blend with its
    // neighbours.
    if (std::isfinite(k.value) && std::isfinite(k.xyz[0]) && std::isfinite(k.xyz[1]) && std::isfinite(k.xyz[2]))
        keys_.push_back(k);
    return true;
}

void TransformNumberVector3::FinishLoad() { keys_.shrink_to_fit(); }

void TransformNumberVector3::WriteProperties(FileStream& s, int indent) {
    for (const Key& k : keys_) {
        WriteIndent(s, indent);
        WriteFormat(s, "NumberVector3(%f, %f, %f, %f)\n", static_cast<double>(k.value), static_cast<double>(k.xyz[0]),
                    static_cast<double>(k.xyz[1]), static_cast<double>(k.xyz[2]));
    }
    TransformNumberType::WriteProperties(s, indent);
}

void TransformNumberVector3::OnInput(const EventData& data) {
    float v;
    // The empty test comes first because front() and back() below need at least one key.
    if (keys_.empty() || !ScaledInput(data, true, v)) return;
    const Key *lo, *hi;
    const float t = Bracket(keys_, MapToRange(v, keys_.front().value, keys_.back().value), lo, hi);
    float out[3];
    // With z going from 0 at key 0 to 360 at key 360, an input of 90 gives t = 0.25 and z = 90.
    // When both pointers name the same key its point is taken as it is.
    for (int c = 0; c < 3; ++c) out[c] = hi->value == lo->value ? hi->xyz[c] : lo->xyz[c] * (1.0f - t) + hi->xyz[c] * t;
    FireOutput(out);
}

}  // namespace HUD
