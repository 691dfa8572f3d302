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
    if (keys_.size() >= kMaxKeys || r.valueCount < 4) return true;
    Key k{r.GetFloat(0), {r.GetFloat(1), r.GetFloat(2), r.GetFloat(3)}};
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
    if (keys_.empty() || !ScaledInput(data, true, v)) return;
    v = MapToRange(v, keys_.front().value, keys_.back().value);
    const size_t n = keys_.size();
    size_t i = 0;
    while (i < n && keys_[i].value < v) ++i;
    const Key& hi = keys_[i < n ? i : n - 1];
    const Key& lo = keys_[i > 0 ? i - 1 : 0];
    float out[3] = {hi.xyz[0], hi.xyz[1], hi.xyz[2]};
    if (hi.value != lo.value) {
        const float t = (v - lo.value) / (hi.value - lo.value);
        for (int c = 0; c < 3; ++c) out[c] = lo.xyz[c] * (1.0f - t) + hi.xyz[c] * t;
    }
    FireOutput(out);
}

}  // namespace HUD
