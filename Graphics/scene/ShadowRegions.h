// Ambient ("shadow") regions as the light manager keeps them: level regions
// inside which the ambient colours, the default lights' strength and the
// ambient texture differ from the level's. The world's "shadow" region
// factory makes the regions and lists each one here with its settings;
// light selection blends the visible ones that reach an object.
//
//   SetShadowRegionFactoryHooks({&MakeFactory, &DropFactory});   // the world, at start-up
//   AddShadowRegion(&region->shadow_);       // the factory, per region (level memory)
//   UpdateVisibleShadowRegions(&camera);     // per view (UpdateLightsForView)
//   AmbientBlend b;
//   if (BlendAmbientRegions(c, r, &b)) ...   // weights, colours, texture at the sphere
//
// Main thread only.
#pragma once

#include <cmath>
#include <cstdint>

#include <xmmintrin.h>

#include "Graphics/scene/SceneRegions.h"
#include "base/KtlList.h"
#include "platform/d3d9/D3DXMath.h"

class RedCamera;
class RedRegion;

// A colour whose alpha is 0 counts as not given.
struct ShadowRegionSettings {
    float weight1 = 1.0f;
    float weight2 = 1.0f;
    Vector4 top;
    Vector4 bottom;
    uint32_t texture = 0;   // name hash; 0 none
};

struct SceneRegionBound;

// One listed region: the world's region, its settings and the two links;
// while filed as visible, the region's bound (SceneRegions.h; null: none).
struct SceneShadowRegion {
    RedRegion* region = nullptr;
    ShadowRegionSettings settings;
    const SceneRegionBound* bound = nullptr;
    KtlList<SceneShadowRegion>::Node allLink{this};
    KtlList<SceneShadowRegion>::Node visibleLink{this};
};

// Appends to the list of all shadow regions (creation order); refused (false)
// for null, a region-less entry or one already listed.
bool AddShadowRegion(SceneShadowRegion* entry);
uint32_t CountShadowRegions();
// Empties both lists (the entries belong to the level's memory).
void ClearShadowRegions();
// Empties the visible list; with a camera, files every region visible from it
// (margin 25), in creation order.
void UpdateVisibleShadowRegions(RedCamera* camera);
uint32_t CountVisibleShadowRegions();

struct AmbientBlend {
    float weight1 = 0.0f, weight2 = 0.0f;
    Vector4 top, bottom;
    uint32_t texture = 0;
    float textureWeight = 0.0f;
};
// The blend of the first four visible regions whose edge weight at the sphere
// is above 0; false (out untouched) when none reaches it.
inline bool BlendAmbientRegions(const Vector3& centre, float radius, AmbientBlend* out);

// The ground cells the last filing put the visible regions in (its grid of
// their bounds), for BlendAmbientRegions' quick answer to a sphere no wider
// than kAmbientCellWidth: the regions that may reach it are among the bits of
// its centre's cell; outside the cells (and within kAmbientCellLimit) none
// is. Current while `key` is the world's bound count (a filing the cells
// cannot answer, such as one with an unbounded region, holds a key no count
// has).
constexpr float kAmbientCellWidth = 8.0f;
constexpr float kAmbientCellLimit = 1e6f;
struct AmbientRegionCells {
    uint64_t key = ~uint64_t{0};
    const uint64_t* cells = nullptr;   // nx * nz of them, at least one
    float originX = 0.0f, originZ = 0.0f, inverseCell = 0.0f;
    uint32_t nx = 0, nz = 0;
};
inline AmbientRegionCells g_ambientRegionCells;
// The blend for a sphere whose cell holds the regions in `near`; the other
// for any sphere.
bool BlendAmbientRegionsInCell(const Vector3& centre, float radius, uint64_t near, AmbientBlend* out);
bool BlendAmbientRegionsAnywhere(const Vector3& centre, float radius, AmbientBlend* out);

inline bool BlendAmbientRegions(const Vector3& centre, float radius, AmbientBlend* out) {
    // Most objects lie beyond every region: the cells answer them first.
    const AmbientRegionCells& g = g_ambientRegionCells;
    if (g.key == GetSceneRegionBoundCount() && (radius > 0.0f ? radius : 0.0f) <= kAmbientCellWidth) {
        // Cells by truncation: a point before them by less than a cell takes
        // the first (its regions are tested as any); a point not finite
        // converts outside. Where the point lies takes no branch: outside
        // the cells it reads cell 0 and keeps none of its regions.
        const unsigned x = static_cast<unsigned>(_mm_cvttss_si32(_mm_set_ss((centre.x - g.originX) * g.inverseCell)));
        const unsigned z = static_cast<unsigned>(_mm_cvttss_si32(_mm_set_ss((centre.z - g.originZ) * g.inverseCell)));
        if (x < g.nx && z < g.nz) {
            const uint64_t near = g.cells[z * g.nx + x];
            return near != 0 && BlendAmbientRegionsInCell(centre, radius, near, out);
        }
        if (std::fabs(centre.x) <= kAmbientCellLimit && std::fabs(centre.z) <= kAmbientCellLimit) return false;
    }
    return BlendAmbientRegionsAnywhere(centre, radius, out);
}

// The factory of "shadow" regions belongs to the world's region factories: it
// installs these; the light manager makes and drops the factory at start-up
// and shutdown through them (nothing without them).
struct ShadowRegionFactoryHooks {
    void (*create)() = nullptr;
    void (*destroy)() = nullptr;
};
void SetShadowRegionFactoryHooks(const ShadowRegionFactoryHooks& hooks);
void CreateShadowRegionFactory();
void DestroyShadowRegionFactory();
