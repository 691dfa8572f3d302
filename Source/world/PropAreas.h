// PropAreas: the areas that the prop generator fills (grass, rubble, ...),
// each with a sound played on entering it and two values handed to the
// controller of the soldier that stands in it.
//
//   AddPropArea(centre, sound, 0.6f, 0.9f);
//   if (PropArea* a = FindPropArea(soldierPosition)) ...
//   ClearPropAreas();   // level unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/gamesound/SoundInstance.h"
#include "Source/gamesound/SoundRef.h"
#include "platform/d3d9/D3DXMath.h"

struct PropArea {
    Vector3 centre;
    SoundRef sound;
    float values[2] = {0.8f, 1.0f};
    SoundInstance voice;
};

PropArea* AddPropArea(const Vector3& centre, const SoundRef& sound, float value0, float value1);
// Among the areas within 30 units (squared distance below 900), the one with
// the smallest sum of its two values; null when none.
PropArea* FindPropArea(const Vector3& position);
void ClearPropAreas();
