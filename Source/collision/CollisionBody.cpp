/*
 * Supplies the default answers of a collision shape and places it in the world. The base tests
 * report no contact, so a derived body overrides those it supports. Placement runs from the body's
 * local matrix through its bone, if posed, to the object matrix.
 */
#include "Source/collision/CollisionBody.h"

#include "Graphics/scene/BoneMatrixTable.h"

CollisionBody::CollisionBody(uint32_t nameHash, const Matrix4& localMatrix, uint32_t boneHash, uint8_t meshFlag)
    : local_(localMatrix), nameHash_(nameHash), meshFlag_(meshFlag), boneHash_(boneHash) {}

CollisionBody::~CollisionBody() = default;

bool CollisionBody::CollideObjects(CollisionObject*, CollisionObject*, CollisionBody*, ContactPlanes*) { return false; }

bool CollisionBody::Collide(const Matrix4&, const CollisionPrimitive&, CollisionObject*, const Matrix4&,
                            CollisionObject*, ContactPlanes*) {
    return false;
}

bool CollisionBody::IsHitByRay(const BoneMatrixTable*, const Vector3&, const Vector3&, float) { return false; }

float CollisionBody::RayTest(const BoneMatrixTable*, const Vector3&, const Vector3&, float, Vector3*, float) {
    return 1.0f;
}

bool CollisionBody::CollideTerrain(const Matrix4&, Vector3&, float&, CollisionContact&) { return false; }

void CollisionBody::ResetTest() {}

// A null pose, a zero bone hash or a bone absent from the pose falls back to the stored local
// matrix. With a bone the product is local * bone, which GetWorldMatrix extends to local * bone *
// object.
void CollisionBody::GetLocalMatrix(Matrix4& out, const BoneMatrixTable* pose) const {
    if (pose != nullptr && boneHash_ != 0) {
        if (const Matrix4* bone = pose->Find(boneHash_); bone != nullptr) {
            out = local_ * *bone;
            return;
        }
    }
    out = local_;
}

void CollisionBody::GetWorldMatrix(Matrix4& out, const Matrix4& objectMatrix, const BoneMatrixTable* pose) const {
    Matrix4 local;
    GetLocalMatrix(local, pose);
    out = local * objectMatrix;
}
