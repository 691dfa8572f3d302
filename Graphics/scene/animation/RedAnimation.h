// Skeleton animations of the loaded level, found by name hash, and the
// skeleton each one animates (with its upper and lower body bone masks).
//
//   if (const RedAnimation* a = FindRedAnimation(HashName("human_sabre")); a != nullptr && a->GetSkeleton())
//       a->GetSkeleton()->SetJointScale(0x16e27226u, 1.2f);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

// One joint of a skeleton: its name hash, its parent (an earlier joint, -1 for
// a root) and its rest rotation and position relative to the parent.
struct AnimJoint {
    uint32_t nameHash = 0;
    int32_t parent = -1;
    Quaternion rotation;
    Vector3 position;
};

class AnimSkeleton {
public:
    static constexpr int kMaxJoints = 32;

    explicit AnimSkeleton(uint32_t nameHash, uint32_t upperBodyMask = 0, uint32_t lowerBodyMask = 0)
        : nameHash_(nameHash), upperBodyMask_(upperBodyMask), lowerBodyMask_(lowerBodyMask) {}
    uint32_t GetNameHash() const { return nameHash_; }
    uint32_t GetUpperBodyMask() const { return upperBodyMask_; }
    uint32_t GetLowerBodyMask() const { return lowerBodyMask_; }
    // Scales one joint (by name hash); false when the skeleton has no such joint.
    bool SetJointScale(uint32_t jointHash, float scale);
    // 1.0 for a joint never scaled.
    float GetJointScale(uint32_t jointHash) const;
    // Appends a joint; false when 32 exist or the parent is not an earlier joint.
    bool AddJoint(const AnimJoint& joint);
    int GetJointCount() const { return jointCount_; }
    const AnimJoint& GetJoint(int i) const { return joints_[i >= 0 && i < jointCount_ ? i : 0]; }

private:
    AnimJoint joints_[kMaxJoints];
    int jointCount_ = 0;
    static constexpr int kMaxScaledJoints = 4;
    uint32_t scaledJoints_[kMaxScaledJoints] = {};
    float jointScales_[kMaxScaledJoints] = {};
    int scaledCount_ = 0;
    uint32_t nameHash_;
    uint32_t upperBodyMask_;
    uint32_t lowerBodyMask_;
};

class RedAnimation {
public:
    RedAnimation(uint32_t nameHash, AnimSkeleton* skeleton, int32_t frameCount)
        : nameHash_(nameHash), skeleton_(skeleton), frameCount_(frameCount) {}
    uint32_t GetNameHash() const { return nameHash_; }
    AnimSkeleton* GetSkeleton() const { return skeleton_; }
    int32_t GetFrameCount() const { return frameCount_; }

private:
    uint32_t nameHash_;
    AnimSkeleton* skeleton_;
    int32_t frameCount_;
};

// The loaded animation of a name hash; null when none.
const RedAnimation* FindRedAnimation(uint32_t nameHash);
// Enters a loaded animation (the animation stays the caller's); false when the table is full.
bool AddRedAnimation(const RedAnimation* animation);
void ClearRedAnimations();
