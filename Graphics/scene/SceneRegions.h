// The level's regions as the renderer sees them: the world (Source/world)
// owns RedRegion and installs these hooks at start-up (InstallLowerLayerHooks);
// until then no region is found, none is visible and none has an outline.
//
//   const SceneRegionHooks& r = GetSceneRegionHooks();
//   RedRegion* region = r.find != nullptr ? r.find(id) : nullptr;
//   if (SceneRegionIsVisible(*region, camera, 0.0f)) ...
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class RedCamera;
class RedRegion;

// What the debug outlines need of a region: its shape (the world's
// RegionShape values: 1 sphere, 2 box, 3 cylinder, 4 plane, 5 axis box, 6 to 8
// axis cylinders), its frame (world axes in rows 0 to 2, centre in row 3), its
// half sizes and radius.
struct SceneRegionOutline {
    int32_t shape = 0;
    Matrix4 frame = Matrix4::Identity();
    Vector3 halfSize;
    float radius = 0.0f;
};

struct SceneRegionHooks {
    RedRegion* (*find)(uint32_t id) = nullptr;
    bool (*isVisible)(const RedRegion& region, const RedCamera& camera, float margin) = nullptr;
    float (*edgeWeight)(const RedRegion& region, const Vector3& point, float width) = nullptr;
    bool (*outline)(const RedRegion& region, SceneRegionOutline* out) = nullptr;
};

void SetSceneRegionHooks(const SceneRegionHooks& hooks);
const SceneRegionHooks& GetSceneRegionHooks();
// The hooks' answers; without hooks: null, false, 0, false.
RedRegion* FindSceneRegion(uint32_t id);
bool SceneRegionIsVisible(const RedRegion& region, const RedCamera& camera, float margin);
float SceneRegionEdgeWeight(const RedRegion& region, const Vector3& point, float width);
bool SceneRegionOutlineOf(const RedRegion& region, SceneRegionOutline* out);
