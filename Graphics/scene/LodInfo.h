// The scene's level-of-detail record: the fields a game model sets up and the two presets it uses.
//
//   LodInfo lod;                                  // mask 0, flags 0, limit 1000
//   lod.InitFromModels(lod0, lod1, lod2, lowd);   // one mask bit per model given
//   lod.InitNone();                               // the empty record
#pragma once

#include <cstdint>

class RedModel;

struct LodInfo {
    uint32_t mask = 0;
    uint32_t flags = 0;
    float limit = 1000.0f;

    // Bit i of the mask is set when model i (LOD0, LOD1, LOD2, LOWD) is given.
    void InitFromModels(const RedModel* lod0, const RedModel* lod1, const RedModel* lod2, const RedModel* lowd);
    // Mask 0, flags 0, limit 1000.
    void InitNone();
};
