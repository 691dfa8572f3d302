// The renderer's model: a name in the 1,024-entry model table and the draws
// asked of it.
//
//   RedModel tree(HashName("tree_1"));
//   RedModel::Register(&tree);
//   RedModel* m = RedModel::Find(HashName("tree_1"));   // &tree
//   m->Render(lodRequest, 0xFF00FF00u, 0, 0);           // counted, last colour kept
//   m->SetBounds(min, max);                             // centre, radius follow
//   int n = m->CollectBoneMatrices(bones, kMax);        // rest pose, model space
//   m->Render(&world, &table, 0xFFFFFFFFu, 0x4000280u, nullptr);   // recorded: world, bone count, colour, flags
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class RedShadingPose;

class RedModel {
public:
    explicit RedModel(uint32_t nameHash) : nameHash_(nameHash) {}
    virtual ~RedModel() = default;
    RedModel(const RedModel&) = delete;
    RedModel& operator=(const RedModel&) = delete;

    uint32_t GetNameHash() const { return nameHash_; }

    // The model of that name from the model table, null when absent.
    static RedModel* Find(uint32_t nameHash);
    // False when the name is taken or the table is full.
    static bool Register(RedModel* model);
    static void Unregister(RedModel* model);
    static void ClearTable();

    // Records the draw.
    void Render(uint32_t lodRequest, uint32_t color, uint32_t value1, uint32_t value2);
    // A draw with a world matrix, a bone table or none, a colour (0xAARRGGBB),
    // draw flags and a shading pose or none; recorded (world, the table's
    // size, colour, flags).
    virtual void Render(const Matrix4* world, BoneMatrixTable* bones, uint32_t colour, uint32_t flags,
                        RedShadingPose* pose);
    struct DrawRecordOfModel {
        Matrix4 world;
        int boneCount = -1;   // -1: drawn without a bone table
        uint32_t colour = 0;
        uint32_t flags = 0;
    };
    uint32_t GetDrawCount() const { return drawCount_; }
    const DrawRecordOfModel& GetLastDraw() const { return lastDraw_; }
    uint32_t GetRenderCount() const { return renderCount_; }
    uint32_t GetLastColor() const { return lastColor_; }
    uint32_t GetLastLodRequest() const { return lastLodRequest_; }

    // Bounds in model space: the box, its centre and the radius of the
    // sphere about the centre that holds the box (all zero until set).
    void SetBounds(const Vector3& minimum, const Vector3& maximum);
    const Vector3& GetBoundsMin() const { return boundsMin_; }
    const Vector3& GetBoundsMax() const { return boundsMax_; }
    const Vector3& GetBoundCenter() const { return boundCenter_; }
    float GetBoundRadius() const { return boundRadius_; }
    // Whether the model carries stencil-shadow data.
    bool HasStencilShadow() const { return stencilShadow_; }
    void SetStencilShadow(bool on) { stencilShadow_ = on; }

    // Bones by name hash (at most 64): local matrix and parent (0 for a root).
    bool AddBone(uint32_t boneHash, uint32_t parentHash, const Matrix4& local);
    // False (out untouched) when the model has no such bone.
    bool GetBoneLocalMatrix(uint32_t boneHash, Matrix4* out) const;
    // The parent's name hash; 0 for a root bone or a missing one.
    uint32_t GetParentBoneName(uint32_t boneHash) const;
    int GetBoneCount() const { return boneCount_; }
    // Name hash of bone i in the order added; 0 outside.
    uint32_t GetBoneName(int i) const { return i >= 0 && i < boneCount_ ? bones_[i].name : 0; }
    // The rest pose: bone i's matrix in model space (local times its
    // parents') into out[i], for at most `capacity` bones; the count written.
    int CollectBoneMatrices(Matrix4* out, int capacity) const;
    // Enters each bone's rest-pose matrix (model space) into the table under
    // its name; names already there stay. The count entered.
    int CollectBoneMatrices(BoneMatrixTable& table) const;
    // The bone's rest-pose matrix in model space; false (out untouched) without such a bone.
    bool GetBoneMatrix(uint32_t boneHash, Matrix4* out) const;

private:
    uint32_t nameHash_;
    uint32_t renderCount_ = 0;
    uint32_t lastColor_ = 0;
    uint32_t lastLodRequest_ = 0;
    Vector3 boundsMin_{0, 0, 0};
    Vector3 boundsMax_{0, 0, 0};
    Vector3 boundCenter_{0, 0, 0};
    float boundRadius_ = 0.0f;
    bool stencilShadow_ = false;
    struct Bone {
        uint32_t name;
        uint32_t parent;
        Matrix4 local;
    };
    static constexpr int kMaxBones = 64;
    Bone bones_[kMaxBones];
    int boneCount_ = 0;
    // The model-space matrices the bone tables point at.
    mutable Matrix4 modelSpace_[kMaxBones];
    uint32_t drawCount_ = 0;
    DrawRecordOfModel lastDraw_;
    // The first bone of that name hash; -1 when there is none.
    int IndexOfBone(uint32_t boneHash) const;
};
