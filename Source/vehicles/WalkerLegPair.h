// WalkerLegPair: one pair of a walker's legs. Its two short vertical probes
// find the ground under its feet; the difference leans its animation toward
// the "_leftup" or "_rightup" variant and the higher foot decides how far the
// body should rise at this pair. Its blend plays the walk cycle on the
// pair's legs (channel 0 the leg mask, channels 1 and 2 the lift mask); its
// leg roots can be turned back against the body pitch so the legs stay
// upright. Foot contacts of the collision pass are marked per foot.
//
//   WalkerLegPair* pair = WalkerLegPair::Create(walker, cls->legPairs[0], &matrices);   // pool "WalkerLegPair"
//   pair->Reset(pose, walker->GetModel(), &walker->GetBoneMatrixTable());              // at Initialize
//   pair->ProbeGround(pitch, world, left, right, footProbeHeight, followGround);
//   WalkerLegPair::Destroy(pair);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrices64;
class BoneMatrixTable;
class BonePose64;
class CollisionModel;
class GameObject;
class MemoryPool;
class WalkerBlend;
struct WalkerLegPairRecord;

class WalkerLegPair {
public:
    // Null when the pool "WalkerLegPair" or the blend pools are full.
    static WalkerLegPair* Create(GameObject* walker, const WalkerLegPairRecord& record, BoneMatrices64* matrices);
    static void Destroy(WalkerLegPair* pair);
    static MemoryPool& GetPool();

    ~WalkerLegPair();
    WalkerLegPair(const WalkerLegPair&) = delete;
    WalkerLegPair& operator=(const WalkerLegPair&) = delete;

    // The forward offset: the mean forward (z) position of the two foot bodies in the posed model.
    void Reset(const CollisionModel* model, const BoneMatrixTable* pose);
    // Probes under both feet (model-space points) at body pitch half-angle p; lifts, lean, difference and raise.
    void ProbeGround(float p, const Matrix4& world, const Vector3& left, const Vector3& right, float probeHeight,
                     bool followGround);
    // The lifts of one probe pair (u: hit fractions, 1 for no hit), for ProbeGround and tests.
    void TakeProbes(float leftFraction, float rightFraction, float probeHeight, bool followGround);
    // Channel 1 weight -lean for a negative lean, channel 2 weight lean for a positive one.
    void SetLeanWeights();
    // Lean weights, then the blend into the pose.
    void Apply(BonePose64* pose);
    // Turns leg root i (0, 1) by R in world terms: the counter-rotation conj(P) R P of its parent chain P.
    void KeepFootLevel(BonePose64* pose, int i, const Quaternion& r);
    void RemoveFootLevel(BonePose64* pose, int i);
    // True when the contact body is one of the pair's feet (its contact flag set).
    bool MarkFootContact(int32_t body);
    // The foot index (0, 1) of the body, its contact value stored; 2 when neither foot.
    int SetContactValue(int32_t body, float value);
    void ClearContactFlags() { contact_[0] = contact_[1] = false; }

    WalkerBlend* GetBlend() const { return blend_; }
    int32_t GetFootBody(int i) const { return i == 0 || i == 1 ? bodies_[i] : -1; }
    int32_t GetLegRoot(int i) const { return i == 0 || i == 1 ? legRoots_[i] : -1; }
    const uint32_t* GetLegMask() const { return legMask_; }
    const uint32_t* GetLiftMask() const { return liftMask_; }
    bool HasContact(int i) const { return (i == 0 || i == 1) && contact_[i]; }
    float GetContactValue(int i) const { return i == 0 || i == 1 ? contactValue_[i] : 0.0f; }
    float GetForwardOffset() const { return forwardOffset_; }
    float GetLift(int i) const { return i == 0 ? leftLift_ : rightLift_; }
    float GetLean() const { return lean_; }
    float GetRaise() const { return raise_; }
    float GetDifference() const { return difference_; }
    // A network client's copy of the host's contacts and lean.
    void SetNetState(bool leftContact, bool rightContact, float lean) {
        contact_[0] = leftContact;
        contact_[1] = rightContact;
        lean_ = lean;
    }

private:
    WalkerLegPair() = default;

    float forwardOffset_ = 0.0f;
    float leftLift_ = 0.0f;
    float rightLift_ = 0.0f;
    GameObject* walker_ = nullptr;
    WalkerBlend* blend_ = nullptr;
    uint32_t legMask_[2] = {};
    uint32_t liftMask_[2] = {};
    bool contact_[2] = {};
    int32_t bones_[2] = {-1, -1};
    int32_t bodies_[2] = {-1, -1};
    float contactValue_[2] = {};
    int32_t legRoots_[2] = {-1, -1};   // joint indexes (-1: none)
    Quaternion counter_[2];
    float lean_ = 0.0f;
    float raise_ = 0.0f;
    float difference_ = 0.0f;
};
