// The controllable side of one layer of a parameter-controlled sound: the 11
// multipliers (one per controllable property, sound/ControllableProperty.h)
// that the owner's parameters set through the mappings' curves, and the
// values they give the layer's definition.
//
//   Snd::LayerControl c;                      // every multiplier 1
//   c.ApplyMapping(*mapping, rpm, false);     // times the curve at rpm
//   Snd::LayerValues v = c.ValuesOf(*definition);
//
// Game thread, under the engine lock.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sound/ControllableProperty.h"
#include "sound/SoundDefinitions.h"

namespace Snd {

// Property sets as bits by index; the three distances go together (the mute
// distance is held above the min, the max above the mute).
constexpr uint16_t PropertyBit(int index) { return static_cast<uint16_t>(1u << index); }
constexpr uint16_t kDistanceProperties =
    PropertyBit(kPropertyMinDistance) | PropertyBit(kPropertyMuteDistance) | PropertyBit(kPropertyMaxDistance);
// Gain, pitch and pan, the values of a plain voice, and "Trigger", applied to nothing.
constexpr uint16_t kPlainProperties = PropertyBit(kPropertyGain) | PropertyBit(kPropertyPitch) |
                                      PropertyBit(kPropertyPan) | PropertyBit(kPropertyTrigger);
constexpr uint16_t kAllProperties = static_cast<uint16_t>((1u << kControllablePropertyCount) - 1u);

// The index of the property a mapping controls (-1: none of the table).
inline int MappedProperty(const ParameterMapping& mapping) {
    return mapping.propertyIndex != ParameterMapping::kUnresolved ? mapping.propertyIndex
                                                                  : ControllablePropertyIndex(mapping.propertyHash);
}

// A definition's gain, pitch and pan times a multiplier, in their ranges.
inline float ScaledGain(float gain, float m) { return std::clamp(gain * m, 0.0f, 1.0f); }
inline float ScaledPitch(float pitch, float m) { return std::max(pitch * m, 0.1f); }
inline float ScaledPan(float pan, float m) { return std::clamp(pan * m, -1.0f, 1.0f); }

struct LayerValues {
    float gain = 1.0f;
    float pitch = 1.0f;
    float reverbSend = 0.0f;
    float pan = 0.0f;
    float minDistance = 1.0f;
    float muteDistance = 100.0f;
    float maxDistance = 100.0f;
    float rollOff = 1.0f;
    float first = 0.0f;
    float innerDistance = 0.0f;
};

class LayerControl {
public:
    LayerControl() { Reset(); }
    void Reset();
    // The multiplier of the mapping's property times `value` (direct) or
    // times the mapping's curve at `value`; a mapping without a curve or
    // naming no property of the table changes nothing, and a factor that is
    // not finite counts as 1. Mappings to one property multiply together.
    void ApplyMapping(const ParameterMapping& mapping, float value, bool direct);
    // The multiplier at `index` (a property index) times `factor`, as above.
    void MultiplyBy(int index, float factor) { MultiplyFinite(multipliers_[index], FiniteFactor(factor)); }
    float* MultiplierSlot(int index) { return &multipliers_[index]; }
    static float FiniteFactor(float factor) { return std::isfinite(factor) ? factor : 1.0f; }
    // A finite factor on a multiplier; a product that is not finite is 1.
    static void MultiplyFinite(float& multiplier, float factor) {
        multiplier *= factor;
        if (!std::isfinite(multiplier)) multiplier = 1.0f;
    }
    // Each value is the definition's times its multiplier: gain clamped to
    // [0, 1], pitch at least 0.1, pan clamped to [-1, 1], the mute distance
    // at least the min distance and the max at least the mute. "Trigger" is
    // applied to nothing. Gain and pitch are always given; of the others
    // only those in `properties` (the rest keep their defaults).
    LayerValues ValuesOf(const DefinitionBase& definition, uint16_t properties = kAllProperties) const {
        const float* m = multipliers_;
        const Source3D::Properties& q = definition.properties3d;
        LayerValues v;
        v.gain = GainOf(definition);
        v.pitch = PitchOf(definition);
        if (properties & PropertyBit(kPropertyReverbSend)) v.reverbSend = definition.reverbSend * m[kPropertyReverbSend];
        if (properties & PropertyBit(kPropertyPan)) v.pan = PanOf(definition);
        if (properties & kDistanceProperties) {
            v.minDistance = q.minDistance * m[kPropertyMinDistance];
            v.muteDistance = std::max(v.minDistance, q.muteDistance * m[kPropertyMuteDistance]);
            v.maxDistance = std::max(v.muteDistance, q.maxDistance * m[kPropertyMaxDistance]);
        }
        if (properties & PropertyBit(kPropertyRollOff)) v.rollOff = q.rollOff * m[kPropertyRollOff];
        if (properties & PropertyBit(kPropertyFirst3D)) v.first = q.first * m[kPropertyFirst3D];
        if (properties & PropertyBit(kPropertyInnerDistance)) v.innerDistance = q.innerDistance * m[kPropertyInnerDistance];
        return v;
    }
    float GainOf(const DefinitionBase& d) const { return ScaledGain(d.gain, multipliers_[kPropertyGain]); }
    float PitchOf(const DefinitionBase& d) const { return ScaledPitch(d.pitch, multipliers_[kPropertyPitch]); }
    float PanOf(const DefinitionBase& d) const { return ScaledPan(d.pan, multipliers_[kPropertyPan]); }
    float Multiplier(int index) const { return multipliers_[index]; }

private:
    float multipliers_[kControllablePropertyCount];
};

}  // namespace Snd
