/*
 * Turns a pose's joint rotations and positions into one matrix per joint, each built on its
 * parent's. Bind stores pointers to the skeleton and pose, which must outlive their use, and
 * Compute reads them afresh on every call.
 */
#include "Graphics/scene/BoneMatrices32.h"

#include "Graphics/scene/BonePose32.h"
#include "Graphics/scene/RedAnimation.h"

void BoneMatrices32::Bind(const AnimSkeleton* skeleton, const BonePose32* pose) {
    skeleton_ = skeleton;
    pose_ = pose;
    count_ = 0;
}

void BoneMatrices32::Compute(const Matrix4& world) {
    count_ = 0;
    if (skeleton_ == nullptr || pose_ == nullptr) return;
    const int n = skeleton_->GetJointCount() < pose_->GetBoneCount() ? skeleton_->GetJointCount() : pose_->GetBoneCount();
    for (int i = 0; i < n && i < kMaxBones; ++i) {
        Matrix4 local;
        D3DXMatrixRotationQuaternion(&local, &pose_->rotations[i]);
        local.Row(3) = pose_->positions[i];
        local.m[3][3] = 1.0f;
        const int32_t parent = skeleton_->GetJoint(i).parent;
        // Joints are built in index order, so a parent must come before its child; otherwise the
        // joint hangs from world. Unrotated, a parent at (0, 1, 0) and a child offset of (0, 0.5,
        // 0) put the child at (0, 1.5, 0).
        const Matrix4& base = parent >= 0 && parent < i ? matrices_[parent] : world;
        D3DXMatrixMultiply(&matrices_[i], &local, &base);
    }
    count_ = n < kMaxBones ? n : kMaxBones;
}

void BoneMatrices32::Clear() {
    skeleton_ = nullptr;
    pose_ = nullptr;
    count_ = 0;
}

uint32_t BoneMatrices32::GetBoneName(int i) const {
    return skeleton_ != nullptr && i >= 0 && i < count_ ? skeleton_->GetJoint(i).nameHash : 0;
}
