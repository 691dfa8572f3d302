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

#include "platform/d3d9/D3DXMath.h"

class GameObject;

void SetAIViewMultiplierValue(float value);
float GetAIViewMultiplier();
float GetVisionRange(GameObject* viewer, GameObject* target);
// 0 to 20 by the kinds of viewer and target (higher: more interesting).
int32_t GetTargetRank(GameObject* viewer, GameObject* target);
int32_t GetTargetScore(GameObject* viewer, GameObject* target);

// What the range, rank and score read of a viewer, found once for a look step's many targets (the viewer
// must not move or change weapons meanwhile); the functions above make one for each call.
struct VisionViewer {
    explicit VisionViewer(GameObject* viewer);
    GameObject* object;
    Vector3 eye;
    float rangeFactor;   // 2 for a flyer, 10 for an armed building, else 1
    int32_t kind;        // GetEntityKindIndex
    bool towCable;       // one of its weapons is a tow cable
};
float GetVisionRange(const VisionViewer& viewer, GameObject* target);
int32_t GetTargetRank(const VisionViewer& viewer, GameObject* target);
int32_t GetTargetScore(const VisionViewer& viewer, GameObject* target);
