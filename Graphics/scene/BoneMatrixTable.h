// BoneMatrixTable: joint name (HashNameCrc) -> pointer to that joint's
// matrix, 128 entries, and the model skeleton (its owner) whose bone indexes
// GetBoneMatrix takes. Animated objects enter their bone matrices
// (AddBones), models add their own named bones, a model draw reads its bones
// by index, and a posed collision object answers GetPose with its table.
//
//   BoneMatrixTable table;
//   table.AddBones(matrices);                        // every joint; a name entered again is replaced
//   table.SetBone(HashNameCrc("bone_gun"), gun);     // gun must outlive its entry
//   const Matrix4* hand = table.Find(HashNameCrc("bone_r_hand"));   // null when absent
//   table.SetOwner(model->GetSkeleton());
//   table.GatherSkinMatrices(palette, segment.GetBoneMap(), n);   // inverse bind x pose
//
// The table keeps pointers: what it points at must live as long as the entry
// (a temporary is refused at compile time). Main thread only.
#pragma once

#include <cstdint>

#include "base/IdTable.h"
#include "platform/d3d9/D3DXMath.h"

class ModelSkeleton;
template <int N>
class BoneMatricesTwin;

class BoneMatrixTable {
public:
    static constexpr int kCapacity = 128;

    // Empty table, count 0, no owner.
    void Clear();

    // Enters name -> &matrix, replacing an entry of that name; false when full.
    bool SetBone(uint32_t name, const Matrix4& matrix);
    bool SetBone(uint32_t name, Matrix4&& matrix) = delete;
    // Enters name -> &matrix unless the name is present; true when entered.
    bool AddBone(uint32_t name, const Matrix4& matrix);
    bool AddBone(uint32_t name, Matrix4&& matrix) = delete;
    // Drops the entry of that name; false when absent.
    bool RemoveBone(uint32_t name);
    // The entry of that name, null when absent.
    const Matrix4* Find(uint32_t name) const { return names_.Find(name); }
    int GetCount() const { return count_; }

    // Every joint of the matrices' skeleton in order, by its name (an entry of
    // the same name replaced); false when the table filled up.
    bool AddBones(const BoneMatricesTwin<32>& matrices);
    bool AddBones64(const BoneMatricesTwin<64>& matrices);
    bool AddBonesFrom(const BoneMatricesTwin<32>* matrices);

    void SetOwner(const ModelSkeleton* owner) { owner_ = owner; }
    const ModelSkeleton* GetOwner() const { return owner_; }
    // The entry of the owner's bone `index` by its name; the identity when
    // the table has none (or there is no owner or no such bone).
    const Matrix4& GetBoneMatrix(uint32_t index) const;
    // out[i] = GetBoneMatrix(bones[i]) for i < count (a bone-space palette).
    void GatherBoneMatrices(Matrix4* out, const uint8_t* bones, uint32_t count) const;
    // out[i] = the owner's inverse bind matrix of bones[i] x the entry of its
    // name, the inverse alone without an entry (a skinning palette); the
    // identity for an index past the owner's bones or without an owner.
    void GatherSkinMatrices(Matrix4* out, const uint8_t* bones, uint32_t count) const;

private:
    template <int N>
    bool AddJoints(const BoneMatricesTwin<N>& matrices);

    IdTable<const Matrix4*, 256> names_;   // twice the entries: a probe always ends
    int count_ = 0;
    const ModelSkeleton* owner_ = nullptr;
};
