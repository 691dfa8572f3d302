// Stand-in for the model's bone table until the renderer's models are built: bones a test or tool added.
#include "Graphics/PC/RedModel.h"

#include "Graphics/scene/BoneMatrixTable.h"

// A repeated name is not refused. IndexOfBone returns the first match, so a later bone of the same
// name is never found by name.
bool RedModel::AddBone(uint32_t boneHash, uint32_t parentHash, const Matrix4& local) {
    if (boneCount_ >= kMaxBones) return false;
    bones_[boneCount_++] = {boneHash, parentHash, local};
    return true;
}

int RedModel::IndexOfBone(uint32_t boneHash) const {
    for (int i = 0; i < boneCount_; ++i)
        if (bones_[i].name == boneHash) return i;
    return -1;
}

bool RedModel::GetBoneLocalMatrix(uint32_t boneHash, Matrix4* out) const {
    const int i = IndexOfBone(boneHash);
    if (i < 0) return false;
    if (out != nullptr) *out = bones_[i].local;
    return true;
}

uint32_t RedModel::GetParentBoneName(uint32_t boneHash) const {
    const int i = IndexOfBone(boneHash);
    return i >= 0 ? bones_[i].parent : 0;
}

// Entries come out in bones_ order, so out[i] belongs to bones_[i]; GetBoneMatrix relies on that
// to pick its result by index. Parents multiply on the right, nearest first: a hand under an arm
// under a root gives hand * arm * root.
int RedModel::CollectBoneMatrices(Matrix4* out, int capacity) const {
    if (out == nullptr) return 0;
    const int n = boneCount_ < capacity ? boneCount_ : capacity;
    for (int i = 0; i < n; ++i) {
        Matrix4 m = bones_[i].local;
        uint32_t parent = bones_[i].parent;
        // Walk up the parents; the depth bound stops a cycle in bad data.
        for (int depth = 0; parent != 0 && depth < kMaxBones; ++depth) {
            const int p = IndexOfBone(parent);
            // A parent name without a bone ends the chain, and the product so far stands as the
            // result.
            if (p < 0) break;
            m = m * bones_[p].local;
            parent = bones_[p].parent;
        }
        out[i] = m;
    }
    return n;
}

bool RedModel::GetBoneMatrix(uint32_t boneHash, Matrix4* out) const {
    const int i = IndexOfBone(boneHash);
    if (i < 0) return false;
    Matrix4 all[kMaxBones];
    CollectBoneMatrices(all, kMaxBones);
    if (out != nullptr) *out = all[i];
    return true;
}

// Though const, this overwrites the modelSpace_ scratch array on each call. A name already in the
// table keeps its matrix and is not counted.
int RedModel::CollectBoneMatrices(BoneMatrixTable& table) const {
    CollectBoneMatrices(modelSpace_, kMaxBones);
    int entered = 0;
    for (int i = 0; i < boneCount_; ++i) {
        if (bones_[i].name == 0 || table.Find(bones_[i].name) != nullptr) continue;
        if (table.SetBone(bones_[i].name, modelSpace_[i])) ++entered;
    }
    return entered;
}
