// Stand-in for the parameter-controlled sound instances until they are built:
// no instance exists, so there are no layer voices to step or detach.
#include "sound/LayeredSound.h"

namespace Snd {

void StepParameterSounds(float) {}
void DetachAllLayerVoices() {}
void DetachAllParameterSounds() {}

}  // namespace Snd
