// CollisionBody: one shape of a CollisionModel, placed in the object's frame
// or in one of its bones' frames (bone hash, looked up in the object's pose).
// CollisionBodyPrimitive holds an analytic primitive; mesh bodies hold a
// triangle mesh. The base answers no contact and height 0.
//
//   Matrix4 world;
//   body->GetWorldMatrix(world, object->GetMatrix(), object->GetPose());
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class CollisionObject;
class CollisionPrimitive;
class ContactPlanes;
struct CollisionContact;

class CollisionBody {
public:
    // Kind-mask flags: which masks AddBody sets for the body (0: all but kind 64).
    enum Flags : uint8_t {
        kFlagDefault = 0x1,
        kFlagVehicle = 0x2,
        kFlagStatic = 0x4,
        kFlagTerrain = 0x8,
        kFlagShot = 0x10,
        kFlagKind64 = 0x20,
    };

    CollisionBody(uint32_t nameHash, const Matrix4& localMatrix, uint32_t boneHash, uint8_t meshFlag);
    virtual ~CollisionBody();
    CollisionBody(const CollisionBody&) = delete;
    CollisionBody& operator=(const CollisionBody&) = delete;

    // Body pair of two objects: this body in A against `other` in B.
    virtual bool CollideObjects(CollisionObject* a, CollisionObject* b, CollisionBody* other, ContactPlanes* planes);
    // The moving body (world matrix, primitive, object) against this body;
    // fills the current contact's normal and depth.
    virtual bool Collide(const Matrix4& movingMatrix, const CollisionPrimitive& movingPrimitive,
                         CollisionObject* movingObject, const Matrix4& bodyMatrix, CollisionObject* bodyObject,
                         ContactPlanes* planes);
    virtual bool IsHitByRay(const BoneMatrixTable* pose, const Vector3& origin, const Vector3& direction,
                            float length);
    // Fraction (1.0 none) of the ray in the model's frame.
    virtual float RayTest(const BoneMatrixTable* pose, const Vector3& origin, const Vector3& direction, float length,
                          Vector3* normal, float sweepRadius);
    virtual bool CollideTerrain(const Matrix4& worldMatrix, Vector3& normal, float& depth, CollisionContact& contact);
    virtual void ResetTest();
    virtual float GetHeight() const { return 0.0f; }
    // The primitive of a primitive body, else null.
    virtual const CollisionPrimitive* GetPrimitive() const { return nullptr; }
    // Bound radius for the sphere pre-test (primitive bodies only).
    virtual float GetBoundRadius() const { return 0.0f; }

    // Local matrix times the bone's matrix when the pose holds the bone.
    void GetLocalMatrix(Matrix4& out, const BoneMatrixTable* pose) const;
    // Local matrix (posed) times the object matrix.
    void GetWorldMatrix(Matrix4& out, const Matrix4& objectMatrix, const BoneMatrixTable* pose) const;

    const Matrix4& GetStoredLocalMatrix() const { return local_; }
    uint32_t GetNameHash() const { return nameHash_; }
    uint32_t GetBoneHash() const { return boneHash_; }
    uint8_t GetFlags() const { return flags_; }
    void SetFlags(uint8_t flags) { flags_ = flags; }
    bool IsMesh() const { return meshFlag_ != 0; }

protected:
    void SetPlacement(const Matrix4& localMatrix, uint32_t boneHash) {
        local_ = localMatrix;
        boneHash_ = boneHash;
    }

private:
    Matrix4 local_;
    uint32_t nameHash_;
    uint8_t flags_ = 0;
    uint8_t meshFlag_;
    uint32_t boneHash_;
};
