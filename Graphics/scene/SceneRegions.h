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
#include <limits>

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

// A sphere beyond which a region's edge weight is 0: at a point p and width
// w it is 0 whenever |p - centre| > radius + slope * max(w, 0). A shape
// without such a sphere (a half space, a skewed frame, a value that is not
// finite) has an infinite radius. The world keeps it in step with the region.
struct SceneRegionBound {
    Vector3 centre;
    float radius = std::numeric_limits<float>::infinity();
    float slope = 1.0f;
};

// True when the edge weight at (point, width) is surely 0 by the bound: the
// test keeps a margin of 0.1 % (and never answers for points within 1e-15 of
// the centre), so rounding never makes it refuse a region that reaches.
inline bool IsBeyondRegionBound(const SceneRegionBound& b, const Vector3& point, float width) {
    const Vector3 d = point - b.centre;
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    const float reach = (b.radius + b.slope * (width > 0.0f ? width : 0.0f)) * 1.001f;
    return static_cast<int>(d2 > reach * reach) & static_cast<int>(d2 > 1e-30f);   // no branch of its own
}

// Bumped by the world whenever a region's bound changes: a copy of bounds
// taken under one count holds while the count stays.
inline uint32_t g_sceneRegionBoundCount = 0;
inline void NoteSceneRegionBoundChanged() { ++g_sceneRegionBoundCount; }
inline uint32_t GetSceneRegionBoundCount() { return g_sceneRegionBoundCount; }

struct SceneRegionHooks {
    RedRegion* (*find)(uint32_t id) = nullptr;
    bool (*isVisible)(const RedRegion& region, const RedCamera& camera, float margin) = nullptr;
    float (*edgeWeight)(const RedRegion& region, const Vector3& point, float width) = nullptr;
    bool (*outline)(const RedRegion& region, SceneRegionOutline* out) = nullptr;
    // The region's own bound, which lives as long as the region (null: none).
    const SceneRegionBound* (*bound)(const RedRegion& region) = nullptr;
};

void SetSceneRegionHooks(const SceneRegionHooks& hooks);
const SceneRegionHooks& GetSceneRegionHooks();
// The hooks' answers; without hooks: null, false, 0, false.
RedRegion* FindSceneRegion(uint32_t id);
bool SceneRegionIsVisible(const RedRegion& region, const RedCamera& camera, float margin);
float SceneRegionEdgeWeight(const RedRegion& region, const Vector3& point, float width);
bool SceneRegionOutlineOf(const RedRegion& region, SceneRegionOutline* out);
// Null without the hook.
const SceneRegionBound* SceneRegionBoundOf(const RedRegion& region);
