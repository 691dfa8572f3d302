// RedModel: a static piece of renderable geometry read from a "modl" chunk:
// its segments (RedSegment.h), bounds, the skeleton read before it
// (ModelSkeleton.h) and whether it carries stencil-shadow data. Models are
// found by the NameHash of their name in the 1,024-entry model table; a
// model has no position: every draw passes a world matrix, an optional bone
// table, an ARGB colour, draw flags and an optional shading pose.
//
//   RedModel* m = LoadModel(chunk);                       // RenderChunkReaders.h: enters it in the table
//   RedModel* same = RedModel::Find(HashName("tst_trooper"));
//   m->Render(&world, nullptr, 0xFFFFFFFF, 0, &pose);     // submits its visible segments
//   Matrix4 hand;
//   if (m->GetBoneMatrix(HashNameCrc("bone_r_hand"), &hand)) ...   // bind pose, model space
//   ClearModelTable();                                     // unload (RenderLevelServices.h): models freed
//
// Render, CollectBoneMatrices and the interface light set are the scene's
// side of the model (Graphics/scene/RedModelRender.cpp): they cull against
// the current camera, select lights and read bone tables. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3DXMath.h"

class BoneMatrixTable;
class FileChunk;
class ModelSkeleton;
class RedSegment;
class RedShadingPose;
class RedShadingState;
class RedStencilShadow;

// Draw-flag bits RedModel::Render itself tests (all pass on to the segments).
constexpr uint32_t kModelUnlit = 0x10;
constexpr uint32_t kModelNoRegions = 0x80;
constexpr uint32_t kModelStencilShadow = 0x10000;
constexpr uint32_t kModelFarScene = 0x20000;
constexpr uint32_t kModelReflection = 0x200000;
constexpr uint32_t kModelWorldInPool = 0x1000000;
constexpr uint32_t kModelInterface = 0x4000000;
constexpr uint32_t kModelKeepLights = 0x80000000u;

class RedModel {
public:
    static constexpr uint32_t kMaxSegments = 512;
    static constexpr uint32_t kTableEntries = 1024;
    // Model flags.
    static constexpr uint32_t kHasVertexColor1 = 1;   // a segment has the second vertex colour
    static constexpr uint32_t kHasLitSegment = 2;     // a segment without it is lit

    RedModel() = default;
    // Releases and frees the segments (the skeleton belongs to the level's skeleton list).
    virtual ~RedModel();
    RedModel(const RedModel&) = delete;
    RedModel& operator=(const RedModel&) = delete;

    // world: the model's world matrix; bones: a bone table (animated draws)
    // or null; colour: ARGB; flags: draw flags; pose: per-object states or null.
    virtual void Render(const Matrix4* world, BoneMatrixTable* bones, uint32_t colour, uint32_t flags,
                        RedShadingPose* pose);

    // The model of that name from the model table, null when absent.
    static RedModel* Find(uint32_t nameHash);
    // The model in table slot `slot` (0..1023, table order); null for an empty or outside slot.
    static RedModel* AtSlot(uint32_t slot);
    static uint32_t CountModels();

    // Bone queries by HashNameCrc name; the bind pose in model space. A model
    // without skeleton answers as for an unknown bone.
    bool GetBoneMatrix(uint32_t bone, Matrix4* out) const;
    // The bone's matrix for a root, else bone x inverse(parent).
    bool GetBoneLocalMatrix(uint32_t bone, Matrix4* out) const;
    // The parent's name; 0 for a root or an unknown bone.
    uint32_t GetParentBoneName(uint32_t bone) const;
    // The bone's translation in its parent's frame; yields the parent's name,
    // 0 (out untouched) for a root or an unknown bone.
    uint32_t GetBonePositionInParent(uint32_t bone, Vector3* out) const;
    // bone x inverse(parent); yields the parent's name, 0 (out untouched) for a root or an unknown bone.
    uint32_t GetBoneMatrixInParent(uint32_t bone, Matrix4* out) const;
    // Bone index of the name, 0 when absent.
    uint32_t FindBoneIndex(uint32_t bone) const;
    uint32_t FindBoneIndexByName(const char* text) const;
    // Enters name -> bind matrix of every named bone not yet in the table; yields the number entered.
    int CollectBoneMatrices(BoneMatrixTable& table) const;

    // A new state made by the first segment of that name / shader type, or null.
    RedShadingState* CreateShadingStateForSegment(uint32_t segmentName) const;
    RedShadingState* CreateShadingStateForShader(uint32_t shaderTypeHash) const;
    bool HasTranslucentSegments() const;

    uint32_t GetNameHash() const { return name_; }
    uint32_t GetModelFlags() const { return modelFlags_; }
    // Bounds in model space: the box and the sphere derived from it (or SPHR's).
    const Vector3& GetBoundsMin() const { return boundsMin_; }
    const Vector3& GetBoundsMax() const { return boundsMax_; }
    const Vector3& GetBoundCenter() const { return sphereCentre_; }
    float GetBoundRadius() const { return sphereRadius_; }
    // INFO's vertex box: minimum x, y, z, maximum x, y, z.
    const float* GetVertexBox() const { return vertexBox_; }
    // Whether a "shdw" chunk left a shadow part this device can draw.
    bool HasStencilShadow() const;
    // The model's shadow parts, null before its first "shdw".
    RedStencilShadow* GetStencilShadow() const { return stencilShadow_; }
    const ModelSkeleton* GetSkeleton() const { return skeleton_; }
    uint32_t GetSegmentCount() const { return segmentCount_; }
    RedSegment* GetSegment(uint32_t i) const { return i < segmentCount_ ? segments_[i] : nullptr; }
    uint32_t GetDrawCost() const { return drawCost_; }
    uint32_t GetValueA() const { return valueA_; }
    bool GetPaletteMode() const { return paletteMode_ != 0; }
    bool GetNoProjector() const { return noProjector_ != 0; }
    bool HasTransform() const { return hasTransform_ != 0; }
    const Matrix4& GetTransform() const { return transform_; }

    // Reader use (RedModel.cpp).
    friend RedModel* LoadModel(FileChunk& chunk);

private:
    // Translucent segments move to the end, in any file order.
    void MoveTranslucentSegmentsLast();

    Matrix4 transform_ = Matrix4::Identity();
    uint8_t hasTransform_ = 0;
    uint32_t name_ = 0;
    uint32_t modelFlags_ = 0;
    float vertexBox_[6] = {};
    Vector3 sphereCentre_{0, 0, 0};
    float sphereRadius_ = 0.0f;
    Vector3 boundsMin_{0, 0, 0};
    Vector3 boundsMax_{0, 0, 0};
    RedSegment** segments_ = nullptr;
    uint32_t segmentCount_ = 0;
    uint32_t segmentCapacity_ = 0;
    uint32_t valueA_ = 0;
    uint32_t drawCost_ = 0;
    uint8_t paletteMode_ = 0;
    uint8_t noProjector_ = 0;
    const ModelSkeleton* skeleton_ = nullptr;
    RedStencilShadow* stencilShadow_ = nullptr;
};
