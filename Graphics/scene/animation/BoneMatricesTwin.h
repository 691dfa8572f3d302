// BoneMatricesTwin<N>: one matrix per joint of a skeleton of at most N joints
// (BoneMatrices32, BoneMatrices64), computed from a pose down the hierarchy:
// the root's normalised key rotation (no translation) times the world matrix;
// every other joint's key rotation with its translation (the key's position
// when the joint translates, else its bind position; times its scale when
// scaled) times its parent's matrix; a "DummyRoot" joint takes its parent's.
//
//   BoneMatrices32 matrices;
//   BonePose32 pose;
//   matrices.Bind(skeleton, &pose);            // false (nothing bound) past 32 joints
//   pose.SetMatrices(&matrices);
//   pose.SetBindPose();
//   matrices.Compute(world);                   // all joints
//   uint32_t dirty = 0x6; matrices.ComputeDirty(world, &dirty);   // joints 1, 2; bits cleared
//
// Masks are one 32-bit word: joint n uses bit n mod 32. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class AnimSkeleton;
template <int N>
class BonePoseTwin;

template <int N>
class BoneMatricesTwin {
public:
    static constexpr int kMaxJoints = N;

    BoneMatricesTwin();
    ~BoneMatricesTwin() = default;
    BoneMatricesTwin(const BoneMatricesTwin&) = delete;
    BoneMatricesTwin& operator=(const BoneMatricesTwin&) = delete;

    // Forgets the skeleton (and the pose).
    void Clear();
    // False (no skeleton kept) for a skeleton of more than N joints.
    bool SetSkeleton(const AnimSkeleton* skeleton);
    bool Bind(const AnimSkeleton* skeleton, const BonePoseTwin<N>* pose);

    void Compute(const Matrix4& world);
    // The root when bit 0 is set, then every joint whose bit is set; computed bits cleared.
    void ComputeDirty(const Matrix4& world, uint32_t* dirty);
    // The root, then each joint whose bit is set after its ancestors not yet computed.
    void ComputeSelected(const Matrix4& world, uint32_t mask);
    // The root, then the chain from the root's child down to the joint.
    void ComputeTo(const Matrix4& world, int joint);
    // The root when bit 0 is set, then the joint after its ancestors whose bits are set; bits cleared.
    void ComputeToDirty(const Matrix4& world, int joint, uint32_t* dirty);

    const AnimSkeleton* GetSkeleton() const { return skeleton_; }
    const BonePoseTwin<N>* GetPose() const { return pose_; }
    int GetJointCount() const;
    // Joint i's name (HashNameCrc), 0 outside the skeleton.
    uint32_t GetJointName(int i) const;
    const Matrix4& GetMatrix(int i) const { return matrices_[i >= 0 && i < N ? i : 0]; }
    Matrix4& GetMatrix(int i) { return matrices_[i >= 0 && i < N ? i : 0]; }

private:
    void ComputeJoint(const Matrix4& world, int joint);

    const AnimSkeleton* skeleton_ = nullptr;
    const BonePoseTwin<N>* pose_ = nullptr;
    Matrix4 matrices_[N];
};

extern template class BoneMatricesTwin<32>;
extern template class BoneMatricesTwin<64>;
