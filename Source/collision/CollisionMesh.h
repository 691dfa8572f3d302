// CollisionMesh: a level's triangle collision mesh: its name, bounding box
// and the body flags that a mesh body built from it takes (the polygons and
// their tree come with the "coll" reader).
// The level's "coll" chunks fill the mesh table; classes build mesh bodies
// from the meshes they find there.
//
//   CollisionMesh* m = FindCollisionMesh(HashName("bunker_chunk"));   // null when none
//   model.AddBody(new CollisionBodyMesh(m, HashName("bunker_chunk")));
//   ClearCollisionMeshTable();                                          // unload; meshes not deleted
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class CollisionMesh {
public:
    CollisionMesh(uint32_t nameHash, const Vector3& boundsMin, const Vector3& boundsMax, uint8_t mask)
        : nameHash_(nameHash), boundsMin_(boundsMin), boundsMax_(boundsMax), mask_(mask) {}
    virtual ~CollisionMesh() = default;
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    uint32_t GetNameHash() const { return nameHash_; }
    const Vector3& GetBoundsMin() const { return boundsMin_; }
    const Vector3& GetBoundsMax() const { return boundsMax_; }
    uint8_t GetMask() const { return mask_; }

private:
    uint32_t nameHash_;
    Vector3 boundsMin_;
    Vector3 boundsMax_;
    uint8_t mask_;
};

// The mesh table (1,024 entries, one kept empty); it does not own the meshes.
CollisionMesh* FindCollisionMesh(uint32_t nameHash);
// False for name 0, a null mesh, a name present or a full table.
bool AddCollisionMesh(CollisionMesh* mesh);
