// Stand-in for the scene's bone matrix table until scene animation is built: a linear table of 128 bones.
#include "Graphics/scene/BoneMatrixTable.h"

#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/scene/BoneMatrices32.h"

bool BoneMatrixTable::SetBone(uint32_t boneHash, const Matrix4& matrix) {
    for (int i = 0; i < count_; ++i) {
        if (hashes_[i] == boneHash) {
            matrices_[i] = matrix;
            return true;
        }
    }
    if (count_ >= kCapacity) return false;
    hashes_[count_] = boneHash;
    matrices_[count_] = matrix;
    ++count_;
    return true;
}

const Matrix4* BoneMatrixTable::Find(uint32_t boneHash) const {
    for (int i = 0; i < count_; ++i) {
        if (hashes_[i] == boneHash) return &matrices_[i];
    }
    return nullptr;
}

bool BoneMatrixTable::AddBones(const BoneMatrices32& matrices) {
    bool all = true;
    for (int i = 0; i < matrices.GetBoneCount(); ++i) all = SetBone(matrices.GetBoneName(i), matrices.GetMatrix(i)) && all;
    return all;
}

const Matrix4& BoneMatrixTable::GetBoneMatrix(uint32_t index) const {
    static const Matrix4 s_identity = Matrix4::Identity();
    if (owner_ == nullptr || index >= owner_->GetBoneCount()) return s_identity;
    const Matrix4* m = Find(owner_->GetBoneName(index));
    return m != nullptr ? *m : s_identity;
}
