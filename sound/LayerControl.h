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

#include <cmath>

#include "sound/ControllableProperty.h"

namespace Snd {

struct DefinitionBase;
struct ParameterMapping;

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
    // applied to nothing.
    LayerValues ValuesOf(const DefinitionBase& definition) const;
    float Multiplier(int index) const { return multipliers_[index]; }

private:
    float multipliers_[kControllablePropertyCount];
};

}  // namespace Snd
