// The polygon-gathering cache a moving object keeps for the mesh tests:
// three slots, each the leaves a walk of one mesh found around a centre.
// A later gather near that centre replays the slot instead of walking the
// tree (CollisionMesh::GatherPolygons). Soldiers hold one.
//
//   MeshGatherCache cache;                      // every slot empty
//   mesh.GatherPolygons(c, r, lo, hi, list, &cache);
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CollisionMesh;

struct MeshGatherSlot {
    static constexpr int kMaxLeaves = 70;

    Vector3 centre;
    const CollisionMesh* mesh = nullptr;
    uint8_t leafCount = 0;
    uint32_t leaves[kMaxLeaves] = {};   // node indices in the mesh's tree
};

struct MeshGatherCache {
    static constexpr int kSlots = 3;

    MeshGatherSlot slots[kSlots];

    void Clear() {
        for (MeshGatherSlot& s : slots) {
            s.mesh = nullptr;
            s.leafCount = 0;
        }
    }
};
