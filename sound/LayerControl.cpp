#include "sound/LayerControl.h"

#include <algorithm>
#include <cmath>

#include "sound/SoundCurve.h"
#include "sound/SoundDefinitions.h"

namespace Snd {

void LayerControl::Reset() { std::fill(std::begin(multipliers_), std::end(multipliers_), 1.0f); }

void LayerControl::ApplyMapping(const ParameterMapping& mapping, float value, bool direct) {
    const int index = mapping.propertyIndex != ParameterMapping::kUnresolved
                          ? mapping.propertyIndex
                          : ControllablePropertyIndex(mapping.propertyHash);
    if (index < 0) return;
    float factor = value;
    if (!direct) {
        if (mapping.curve == nullptr) return;
        factor = static_cast<const SoundCurve*>(mapping.curve)->Evaluate(value);
    }
    MultiplyBy(index, factor);
}

LayerValues LayerControl::ValuesOf(const DefinitionBase& d) const {
    const float* m = multipliers_;
    const Source3D::Properties& q = d.properties3d;
    LayerValues v;
    v.gain = std::clamp(d.gain * m[kPropertyGain], 0.0f, 1.0f);
    v.pitch = std::max(d.pitch * m[kPropertyPitch], 0.1f);
    v.reverbSend = d.reverbSend * m[kPropertyReverbSend];
    v.pan = std::clamp(d.pan * m[kPropertyPan], -1.0f, 1.0f);
    v.minDistance = q.minDistance * m[kPropertyMinDistance];
    v.muteDistance = std::max(v.minDistance, q.muteDistance * m[kPropertyMuteDistance]);
    v.maxDistance = std::max(v.muteDistance, q.maxDistance * m[kPropertyMaxDistance]);
    v.rollOff = q.rollOff * m[kPropertyRollOff];
    v.first = q.first * m[kPropertyFirst3D];
    v.innerDistance = q.innerDistance * m[kPropertyInnerDistance];
    return v;
}

}  // namespace Snd
