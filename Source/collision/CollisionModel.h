// CollisionModel: up to 64 collision bodies of an object, and eight kind
// masks choosing which bodies take part against a counterpart of a kind
// (default, vehicle 4/8, static 16, terrain 128, shot 1024, 2048, target
// 8192, kind 64). Classes own their models; objects point to them.
//
//   CollisionModel model;
//   model.AddBody(new CollisionBodyPrimitive(name, local, 0, sphere));  // flags 0: every mask but kind 64
//   float f = model.RayTest(object.GetMatrix(), nullptr, origin, dir, 10, &n, &body, false, 0);
//
// The pair tests read and write the current collision state's body-pair
// matrix and contact (CollisionState.h).
#pragma once

#include <cstdint>

#include "Source/collision/CollisionMask.h"
#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class CollisionBody;
class CollisionObject;
class ContactPlanes;
struct CollisionContact;
struct CollisionPassContext;

class CollisionModel {
public:
    static constexpr int kMaxBodies = 64;

    CollisionModel();
    virtual ~CollisionModel();   // deletes the bodies, last first
    CollisionModel(const CollisionModel&) = delete;
    CollisionModel& operator=(const CollisionModel&) = delete;

    // The fast object test (falls back to the posed test for posed objects).
    virtual bool CollideBodiesPosed(CollisionObject* self, CollisionObject* other, ContactPlanes* planes,
                                    CollisionPassContext* context);
    virtual bool CollideBodies(CollisionObject* self, CollisionObject* other, ContactPlanes* planes,
                               CollisionPassContext* context);

    // With true deletes the bodies (last first), else forgets them; count 0
    // and every mask empty either way.
    void Clear(bool deleteBodies);
    // False when full; takes ownership on success.
    bool AddBody(CollisionBody* body);
    int GetBodyCount() const { return count_; }
    CollisionBody* GetBody(int n) const { return (n >= 0 && n < count_) ? bodies_[n] : nullptr; }
    // Yields the old body; null and nothing stored out of range.
    CollisionBody* SetBody(int n, CollisionBody* body);
    int FindBodyByName(uint32_t nameHash) const;
    float GetBodyHeight(int n) const;
    uint32_t GetBodyBone(int n) const;
    void GetBodyWorldMatrix(Matrix4& out, int n, const Matrix4& objectMatrix, const BoneMatrixTable* pose) const;
    void GetBodyLocalMatrix(Matrix4& out, int n, const BoneMatrixTable* pose) const;
    const Matrix4& GetBodyLocalMatrixRef(int n) const;

    const CollisionMask& GetKindMask(uint32_t kind) const;
    void SetKindMask(uint32_t kind, const CollisionMask& mask);

    // Row i of the pair matrix = other mask when bit i of self mask is set.
    bool BuildPairMatrix(const CollisionMask& selfMask, const CollisionMask& otherMask) const;
    static void ClearPairBit(int i, int j);

    float RayTest(const Matrix4& objectMatrix, const BoneMatrixTable* pose, const Vector3& origin,
                  const Vector3& direction, float length, Vector3* normal, int32_t* bodyIndex, bool shotBodiesOnly,
                  float sweepRadius) const;
    bool IsHitByRay(const Matrix4& objectMatrix, const BoneMatrixTable* pose, const Vector3& origin,
                    const Vector3& direction, float length) const;
    // Terrain test of the bodies whose pair row is set; the first contact,
    // or null.
    CollisionContact* CollideTerrain(CollisionObject* object, const Matrix4& objectMatrix,
                                     const BoneMatrixTable* pose) const;
    int FindBodyFacing(const Vector3& point, const Vector3& direction, const Matrix4& objectMatrix,
                       const BoneMatrixTable* pose) const;
    Vector3 GetBodyPointFacing(const Vector3& point, const Vector3& direction, const Matrix4& objectMatrix,
                               const BoneMatrixTable* pose) const;

    uint8_t ownerFlags[2] = {0, 0};   // the owner's use
    bool IsWalkable() const { return walkable_ != 0; }
    void SetWalkable(bool on) { walkable_ = on ? 1 : 0; }
    bool IsVehicleKind() const { return vehicleKind_ != 0; }
    void SetVehicleKind(bool on) { vehicleKind_ = on ? 1 : 0; }

private:
    enum MaskIndex { kDefault, kVehicle, kStatic, kTerrain, kShot, kKind2048, kTarget, kKind64, kMaskCount };
    static int MaskIndexOfKind(uint32_t kind);
    bool CollidePairs(CollisionObject* self, CollisionObject* other, ContactPlanes* planes,
                      CollisionPassContext* context, bool posed);

    uint8_t walkable_ = 0;
    uint8_t vehicleKind_ = 0;
    CollisionBody* bodies_[kMaxBodies] = {};
    int32_t count_ = 0;
    CollisionMask masks_[kMaskCount];
};
