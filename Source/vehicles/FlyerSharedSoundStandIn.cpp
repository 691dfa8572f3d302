// Stand-in for the flyers' shared sound until the flyer class plays it: the script's sound is kept (dropped with
// the level's heaps), nothing plays it.
#include "Source/vehicles/FlyerSharedSound.h"

namespace {
SoundRef s_sound;
}

void SetFlyerSharedSound(const char* name) { SetLevelSoundRef(s_sound, name); }
const SoundRef& GetFlyerSharedSound() { return s_sound; }
