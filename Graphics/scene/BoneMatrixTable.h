// The scene's bone matrix table: bone name hash to matrix, 128 entries, and
// the skeleton (its owner) whose bone indices GetBoneMatrix takes.
//
// A posed collision object answers GetPose with its table; bodies with a bone
// hash are placed by the bone's matrix. A model draw sets itself as owner and
// reads its bones by index (RedModel::Render).
//
//   table.SetOwner(model->GetSkeleton());
//   const Matrix4& m = table.GetBoneMatrix(5);   // bone 5's entry, the identity without one
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrices32;
class ModelSkeleton;

class BoneMatrixTable {
public:
    static constexpr int kCapacity = 128;

    // Adds or replaces a bone; false when the table is full.
    bool SetBone(uint32_t boneHash, const Matrix4& matrix);
    // Every bone of a matrix set by its name hash (same names replaced); false when the table filled up.
    bool AddBones(const BoneMatrices32& matrices);
    // The bone's matrix, or null.
    const Matrix4* Find(uint32_t boneHash) const;
    int GetCount() const { return count_; }

    void SetOwner(const ModelSkeleton* owner) { owner_ = owner; }
    const ModelSkeleton* GetOwner() const { return owner_; }
    // The entry of the owner's bone `index` by its name; the identity when
    // the table has none (or there is no owner or no such bone).
    const Matrix4& GetBoneMatrix(uint32_t index) const;

private:
    uint32_t hashes_[kCapacity] = {};
    Matrix4 matrices_[kCapacity];
    int count_ = 0;
    const ModelSkeleton* owner_ = nullptr;
};
