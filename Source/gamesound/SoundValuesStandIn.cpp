// Stand-in for the sound classes' values until they are read: every sound has pitch and gain 1 and is heard 100 m away.
#include "Source/gamesound/SoundValues.h"

#include "Source/gamesound/SoundRef.h"

float GetSoundPitch(const SoundRef&) { return 1.0f; }
float GetSoundGain(const SoundRef&) { return 1.0f; }
float GetSoundMuteDistance(const SoundRef& sound) { return sound.IsSet() ? 100.0f : 0.0f; }
