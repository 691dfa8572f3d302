// Stand-in for layered and parameter-controlled sounds until they are built:
// no layer is ever delayed and no parameter sound exists.
#include "sound/LayeredSound.h"

namespace Snd {

void CreateDelayedLayers() {}
void DestroyDelayedLayers() {}
void StepDelayedLayers(float) {}
void StepParameterSounds(float) {}

}  // namespace Snd
