// BoneMatrices32: one world matrix per bone of a skeleton of at most 32 bones,
// computed from a BonePose32: a root's local matrix times the world matrix,
// every other bone's local matrix times its parent's (parents come first).
//
//   BoneMatrices32 bones;
//   bones.Bind(skeleton, &pose);
//   bones.Compute(world);
//   table.AddBones(bones);          // BoneMatrixTable: by bone name hash
//   bones.Clear();
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class AnimSkeleton;
class BonePose32;

class BoneMatrices32 {
public:
    static constexpr int kMaxBones = 32;

    void Bind(const AnimSkeleton* skeleton, const BonePose32* pose);
    void Compute(const Matrix4& world);
    void Clear();

    const AnimSkeleton* GetSkeleton() const { return skeleton_; }
    int GetBoneCount() const { return count_; }
    // Bone i's name hash and matrix (i below GetBoneCount).
    uint32_t GetBoneName(int i) const;
    const Matrix4& GetMatrix(int i) const { return matrices_[i >= 0 && i < count_ ? i : 0]; }

private:
    const AnimSkeleton* skeleton_ = nullptr;
    const BonePose32* pose_ = nullptr;
    Matrix4 matrices_[kMaxBones];
    int count_ = 0;
};
