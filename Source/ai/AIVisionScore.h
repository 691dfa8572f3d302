// How far and how eagerly an AI unit looks at another: the vision range
// (target size, the mission's view multiplier, human targets, flyers and
// armed buildings), the rank table by kind and the distance score (lower is
// better; human targets count double for soldiers and turrets).
//
//   SetAIViewMultiplierValue(1.5f);                   // "SetAIViewMultiplier"
//   if (d2 < range * range) ...  range = GetVisionRange(viewer, target);
//   int32_t cost = GetTargetScore(viewer, target);    // up to 1500 m x 21 x 2
//
// Main thread only.
#pragma once

#include <cstdint>

class GameObject;

void SetAIViewMultiplierValue(float value);
float GetAIViewMultiplier();
float GetVisionRange(GameObject* viewer, GameObject* target);
// 0 to 20 by the kinds of viewer and target (higher: more interesting).
int32_t GetTargetRank(GameObject* viewer, GameObject* target);
int32_t GetTargetScore(GameObject* viewer, GameObject* target);
