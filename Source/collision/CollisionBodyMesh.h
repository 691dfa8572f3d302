// CollisionBodyMesh: a collision body holding a level CollisionMesh (not
// owned: meshes live in the mesh table). It sits at the object's origin,
// follows no bone and takes its kind-mask flags from the mesh.
//
//   model.AddBody(new CollisionBodyMesh(mesh, HashName("wall")));   // the model owns the body
#pragma once

#include "Source/collision/CollisionBody.h"

class CollisionMesh;

class CollisionBodyMesh : public CollisionBody {
public:
    CollisionBodyMesh(const CollisionMesh* mesh, uint32_t nameHash);

    const CollisionMesh* GetMesh() const { return mesh_; }

private:
    const CollisionMesh* mesh_;
};
