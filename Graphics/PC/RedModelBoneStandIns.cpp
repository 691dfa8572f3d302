// Stand-in for the model's bone table until the renderer's models are built: bones a test or tool added.
#include "Graphics/PC/RedModel.h"

bool RedModel::AddBone(uint32_t boneHash, uint32_t parentHash, const Matrix4& local) {
    if (boneCount_ >= kMaxBones) return false;
    bones_[boneCount_++] = {boneHash, parentHash, local};
    return true;
}

bool RedModel::GetBoneLocalMatrix(uint32_t boneHash, Matrix4* out) const {
    for (int i = 0; i < boneCount_; ++i) {
        if (bones_[i].name != boneHash) continue;
        if (out != nullptr) *out = bones_[i].local;
        return true;
    }
    return false;
}

uint32_t RedModel::GetParentBoneName(uint32_t boneHash) const {
    for (int i = 0; i < boneCount_; ++i)
        if (bones_[i].name == boneHash) return bones_[i].parent;
    return 0;
}
