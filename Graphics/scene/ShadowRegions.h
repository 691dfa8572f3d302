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

#include <cstdint>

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
bool BlendAmbientRegions(const Vector3& centre, float radius, AmbientBlend* out);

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
