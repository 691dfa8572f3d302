// Stand-in for the engine's update switch until the sound library builds it: the switch is recorded, the engine steps on.
#include "sound/SoundServices.h"

namespace {
bool s_updateEnabled = true;
}

namespace Snd {

void SetUpdateEnabled(bool on) { s_updateEnabled = on; }
bool IsUpdateEnabled() { return s_updateEnabled; }

}  // namespace Snd
