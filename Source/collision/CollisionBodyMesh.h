// CollisionBodyMesh: a collision body holding a level CollisionMesh (not
// owned: meshes live in the mesh table). It sits at the object's origin,
// follows no bone and takes its kind-mask flags from the mesh. A moving
// primitive body meets it polygon by polygon: each contact goes to the
// moving object's response at once (the contact loop), rays test the
// mesh's polygons, the block test only its bounding box.
//
//   model.AddBody(new CollisionBodyMesh(mesh, HashName("CollisionMesh")));   // the model owns the body
#pragma once

#include "Source/collision/CollisionBody.h"

class CollisionMesh;

class CollisionBodyMesh : public CollisionBody {
public:
    CollisionBodyMesh(const CollisionMesh* mesh, uint32_t nameHash);

    // The mesh contact loop: gathers the mesh's polygons near the moving
    // object, then hands each contact to its OnCollision; true when any
    // response answered true. Stops when a response removes either object.
    bool Collide(const Matrix4& movingMatrix, const CollisionPrimitive& movingPrimitive, CollisionObject* movingObject,
                 const Matrix4& bodyMatrix, CollisionObject* bodyObject, ContactPlanes* planes) override;
    // The segment reaches the mesh's bounding box.
    bool IsHitByRay(const BoneMatrixTable* pose, const Vector3& origin, const Vector3& direction,
                    float length) override;
    float RayTest(const BoneMatrixTable* pose, const Vector3& origin, const Vector3& direction, float length,
                  Vector3* normal, float sweepRadius) override;
    void ResetTest() override;

    const CollisionMesh* GetMesh() const { return mesh_; }

private:
    const CollisionMesh* mesh_;
};
