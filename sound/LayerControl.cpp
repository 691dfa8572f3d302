/*
 * Folds a parameter value into a layer's multipliers, as the factor itself or through the
 * mapping's curve; repeated calls accumulate until Reset.
 */
#include "sound/LayerControl.h"

#include "sound/SoundCurve.h"

namespace Snd {

void LayerControl::Reset() { std::fill(std::begin(multipliers_), std::end(multipliers_), 1.0f); }

void LayerControl::ApplyMapping(const ParameterMapping& mapping, float value, bool direct) {
    const int index = MappedProperty(mapping);
    if (index < 0) return;
    float factor = value;
    if (!direct) {
        if (mapping.curve == nullptr) return;
        factor = static_cast<const SoundCurve*>(mapping.curve)->Evaluate(value);
    }
    MultiplyBy(index, factor);
}

}  // namespace Snd
