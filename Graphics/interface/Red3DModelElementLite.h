// Red3DModelElementLite: a level model drawn as an interface element, at the
// element's place and a chosen depth, lit by the interface light set. The
// model is looked up by name lazily, so the element may be made before its
// level file is read.
//
//   Red3DModelElementLite icon;
//   icon.SetModelByName("tst_crate");      // retried at every draw until found
//   icon.SetDepth(0.01f);                  // 1 / depth: model units per interface unit
//   icon.SetCentreBoneHash(HashNameCrc("root"));
//
// Main thread only.
#pragma once

#include "Graphics/interface/RedInterfaceElement.h"

class BoneMatrixTable;
class RedModel;

class Red3DModelElementLite : public RedInterfaceElement {
public:
    static constexpr uint8_t kLit = 1;
    static constexpr uint8_t kLookupPending = 2;
    static constexpr uint32_t kRenderFlagsLit = 0x4000280u;
    static constexpr uint32_t kRenderFlagsUnlit = 0x4000290u;

    Red3DModelElementLite() = default;
    explicit Red3DModelElementLite(const char* name) : RedInterfaceElement(name) {}

    bool IsModel() const override { return true; }
    void Render(const Matrix4& world, uint32_t colour) override;

    void SetModelByName(const char* name);
    void SetModel(uint32_t nameHash);
    // The given model (null clears the name too); no look-up pending.
    void SetModelObject(RedModel* model);
    RedModel* GetModel() const { return model_; }
    uint32_t GetModelName() const { return modelName_; }
    bool IsLookupPending() const { return (modelFlags_ & kLookupPending) != 0; }
    // A bone (HashNameCrc) whose matrix is applied to the placement; 0 none.
    void SetCentreBone(const char* name);
    void SetCentreBoneHash(uint32_t boneHash) { centreBone_ = boneHash; }
    uint32_t GetCentreBone() const { return centreBone_; }

    void SetDepth(float depth) { depth_ = depth; }
    float GetDepth() const { return depth_; }
    void SetLit(bool on) { modelFlags_ = on ? (modelFlags_ | kLit) : (modelFlags_ & ~kLit); }
    bool IsLit() const { return (modelFlags_ & kLit) != 0; }
    uint32_t GetRenderFlags() const { return IsLit() ? kRenderFlagsLit : kRenderFlagsUnlit; }

    // 640 / the screen root's width while a scaled-space group draws, else 1.
    static float GetScaledSpaceFactor();
    // The y axis negated (up is up on screen), the translation scaled by depth
    // x the scaled-space factor.
    Matrix4 AdjustMatrix(const Matrix4& world) const;

protected:
    // The pending look-up; true when there is a model to draw.
    bool ResolveModel();

    float depth_ = 0.01f;
    uint32_t modelName_ = 0;
    RedModel* model_ = nullptr;
    uint32_t centreBone_ = 0;
    uint8_t modelFlags_ = kLit;
};
