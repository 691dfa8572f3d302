/*
 * Maps bone names to matrices held elsewhere and gathers them in the order a draw asks for. The
 * table stores addresses, so a matrix must outlive its entry, and changes made to it in place show
 * without a new call. The gather methods go from a bone index to a name through owner_, then from
 * the name to a matrix. count_ follows each insertion and removal to hold the table to its
 * capacity.
 */
#include "Graphics/scene/BoneMatrixTable.h"

#include "Graphics/PC/ModelSkeleton.h"
#include "Graphics/scene/animation/BoneMatricesTwin.h"

void BoneMatrixTable::Clear() {
    names_.Clear();
    count_ = 0;
    owner_ = nullptr;
}

bool BoneMatrixTable::SetBone(uint32_t name, const Matrix4& matrix) {
    if (name == 0) return false;
    // A pose refreshed in place each frame names the same matrices again.
    if (names_.Find(name) == &matrix) return true;
    // Removing the old entry first lets a full table still replace a bone it has.
    if (names_.Remove(name)) --count_;
    if (count_ >= kCapacity || !names_.Insert(name, &matrix)) return false;
    ++count_;
    return true;
}

bool BoneMatrixTable::AddBone(uint32_t name, const Matrix4& matrix) {
    // Unlike SetBone, this keeps the matrix already entered under the name and returns false.
    if (name == 0 || names_.Find(name) != nullptr || count_ >= kCapacity) return false;
    if (!names_.Insert(name, &matrix)) return false;
    ++count_;
    return true;
}

bool BoneMatrixTable::RemoveBone(uint32_t name) {
    if (name == 0 || !names_.Remove(name)) return false;
    --count_;
    return true;
}

template <int N>
bool BoneMatrixTable::AddJoints(const BoneMatricesTwin<N>& matrices) {
    // SetBone stands before "&& all" so that the remaining joints are still entered after one
    // fails.
    bool all = true;
    for (int i = 0, n = matrices.GetJointCount(); i < n; ++i)
        all = SetBone(matrices.GetJointName(i), matrices.GetMatrix(i)) && all;
    return all;
}

bool BoneMatrixTable::AddBones(const BoneMatricesTwin<32>& matrices) { return AddJoints(matrices); }

bool BoneMatrixTable::AddBones64(const BoneMatricesTwin<64>& matrices) { return AddJoints(matrices); }

bool BoneMatrixTable::AddBonesFrom(const BoneMatricesTwin<32>* matrices) {
    return matrices != nullptr && AddJoints(*matrices);
}

const Matrix4& BoneMatrixTable::GetBoneMatrix(uint32_t index) const {
    static const Matrix4 s_identity = Matrix4::Identity();
    // An index beyond the owner's bones, or a bone with no entry, yields identity.
    if (owner_ == nullptr || index >= owner_->GetBoneCount()) return s_identity;
    const Matrix4* m = Find(owner_->GetBoneName(index));
    return m != nullptr ? *m : s_identity;
}

// The output follows the list: bones {4, 7} put bone 4 in out[0] and bone 7 in out[1].
void BoneMatrixTable::GatherBoneMatrices(Matrix4* out, const uint8_t* bones, uint32_t count) const {
    for (uint32_t i = 0; i < count; ++i) out[i] = GetBoneMatrix(bones[i]);
}

void BoneMatrixTable::GatherSkinMatrices(Matrix4* out, const uint8_t* bones, uint32_t count) const {
    // A count of 0 without an owner sends each index to the identity branch, so owner_ is not
    // dereferenced.
    const uint32_t boneCount = owner_ != nullptr ? owner_->GetBoneCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t b = bones[i];
        if (b >= boneCount) {
            out[i] = Matrix4::Identity();
            continue;
        }
        const Matrix4* m = Find(owner_->GetBoneName(b));
        // The inverse matrix applies first, then the pose. A bone with no entry counts as
        // identity, which leaves the inverse alone.
        out[i] = m != nullptr ? owner_->GetInverseMatrix(b) * *m : owner_->GetInverseMatrix(b);
    }
}
