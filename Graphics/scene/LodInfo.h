// The level-of-detail record of a model class, shared by its objects: the
// cost of each level (LOD0, LOD1, LOD2, LOWD), the levels present, the bin the
// scene sorts its objects into and how they may fade into the far scene.
//
//   LodInfo lod;                                  // as InitNone
//   lod.InitFromModels(lod0, lod1, lod2, lowd);   // bin 1, costs from the models
//   lod.InitCharacter(true);                      // bin 2, far-capable
//
// Flags: bit 0 far-capable (falls back to level 3), bit 1 has a LOWD model,
// bit 2 translucent (drawn depth-sorted). Main thread only.
#pragma once

#include <cstdint>

class RedModel;

struct LodInfo {
    static constexpr uint32_t kFarCapable = 1u;
    static constexpr uint32_t kHasLowDetail = 2u;
    static constexpr uint32_t kTranslucent = 4u;

    int32_t cost[4] = {-1, -1, -1, -1};
    uint32_t mask = 0;
    int32_t bin = -1;   // 0..3; -1 always drawn depth-sorted
    uint32_t flags = 0;
    float limit = 1000.0f;

    // Bit i of the mask is set when model i (LOD0, LOD1, LOD2, LOWD) is given.
    void InitFromModels(const RedModel* lod0, const RedModel* lod1, const RedModel* lod2, const RedModel* lowd);
    void InitCharacter(bool farCapable);
    void InitOrdnance();
    // Bin -1, no levels.
    void InitNone();
    bool HasLevel(int level) const { return level >= 0 && level < 4 && (mask & (1u << level)) != 0; }
};
