// Stand-in for layered and parameter-controlled sounds until they are built:
// no layer is ever delayed, no parameter sound exists and a layered sound plays nothing.
#include "sound/LayeredSound.h"

namespace Snd {

void CreateDelayedLayers() {}
void DestroyDelayedLayers() {}
void StepDelayedLayers(float) {}
void StepParameterSounds(float) {}
void StartLayeredSound(const Source3D*, const LayeredSound*) {}
void CancelDelayedLayers() {}
void DetachAllLayerVoices() {}
void DetachAllParameterSounds() {}

}  // namespace Snd
