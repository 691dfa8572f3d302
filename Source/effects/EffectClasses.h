// What the world's rumble regions ask of the rumble effect classes.
//
//   RumbleRanges r = GetRumbleRanges(FindRumbleEffectClass(HashName("tst_quake")));
#pragma once

#include "Source/objects/ObjectClassKit.h"
#include "platform/d3d9/D3DXMath.h"

// What the world's rumble regions read of a rumble effect class
// (RumbleEffectClass.h): the ranges their delays, shake strengths and
// durations are drawn from, first end and second end.
class RumbleEffectClass;
struct RumbleRanges {
    float delay[2] = {0.0f, 0.0f};
    float strength[2] = {0.0f, 0.0f};
    float duration[2] = {0.0f, 0.0f};
};
// The first kept class of that name hash; null when none.
const RumbleEffectClass* FindRumbleEffectClass(uint32_t nameHash);
RumbleRanges GetRumbleRanges(const RumbleEffectClass* cls);
// The class's sound at `at`, and when `groupHash` is not 0 an effect at every
// placed rumble effect of that group. The number of effects shown.
int PlayRumbleEffects(const RumbleEffectClass* cls, const Vector3& at, uint32_t groupHash);
// Level end: the class and placed-effect arrays are emptied.
void ResetRumbleEffects();
