// The scene's bone matrix table: bone name hash to matrix, 128 entries.
//
// A posed collision object answers GetPose with its table; bodies with a bone
// hash are placed by the bone's matrix.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrices32;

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

private:
    uint32_t hashes_[kCapacity] = {};
    Matrix4 matrices_[kCapacity];
    int count_ = 0;
};
