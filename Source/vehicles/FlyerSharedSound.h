// The one sound every flyer shares, which a mission script assigns
// ("SetSoundEffect").
//
//   SetFlyerSharedSound("tst_flyby");
//   const SoundRef& s = GetFlyerSharedSound();
//
// Main thread only.
#pragma once

#include "Source/gamesound/SoundRef.h"

void SetFlyerSharedSound(const char* name);
const SoundRef& GetFlyerSharedSound();
