// A collision body holding an analytic CollisionPrimitive. A primitive whose
// shape is unset (kind None, e.g. from an unknown shape code) never touches
// anything and is never hit.
//
//   CollisionPrimitive p; p.SetSphere(0.5f);
//   auto* body = new CollisionBodyPrimitive(HashName("head"), local, 0, p);
//   model.AddBody(body);   // the model owns it
#pragma once

#include "Source/collision/CollisionBody.h"
#include "Source/collision/CollisionPrimitive.h"

class CollisionBodyPrimitive : public CollisionBody {
public:
    CollisionBodyPrimitive(uint32_t nameHash, const Matrix4& localMatrix, uint32_t boneHash,
                           const CollisionPrimitive& primitive);

    bool CollideObjects(CollisionObject* a, CollisionObject* b, CollisionBody* other, ContactPlanes* planes) override;
    bool Collide(const Matrix4& movingMatrix, const CollisionPrimitive& movingPrimitive, CollisionObject* movingObject,
                 const Matrix4& bodyMatrix, CollisionObject* bodyObject, ContactPlanes* planes) override;
    bool IsHitByRay(const BoneMatrixTable* pose, const Vector3& origin, const Vector3& direction,
                    float length) override;
    float RayTest(const BoneMatrixTable* pose, const Vector3& origin, const Vector3& direction, float length,
                  Vector3* normal, float sweepRadius) override;
    bool CollideTerrain(const Matrix4& worldMatrix, Vector3& normal, float& depth, CollisionContact& contact) override;
    float GetHeight() const override { return primitive_.GetHeight(); }
    const CollisionPrimitive* GetPrimitive() const override { return &primitive_; }
    // Cylinders: sqrt(radius^2 + height^2 / 4); other kinds the radius; none 0.
    float GetBoundRadius() const override;

    // Places the primitive in the object's frame (bone kept).
    void SetMatrix(const Matrix4& localMatrix) { SetPlacement(localMatrix, GetBoneHash()); }
    // Replaces the shape and the placement.
    void SetShape(const Matrix4& localMatrix, uint32_t boneHash, const CollisionPrimitive& primitive);
    // Diagonal inertia per unit mass (last diagonal entry 1).
    void GetInertia(Matrix4& out) const;

private:
    CollisionPrimitive primitive_;
};
