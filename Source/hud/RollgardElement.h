// RollgardElement: the unit model element of a Rollgard class (the rolling,
// shielded robot), playing its class's animations of the fold (11), rolled
// (12) and unfold (13) states and idling (0) after the unfold; each state's
// animation ends in its successor of the class's state table. While rolled up
// the body turns about the ball's centre. Its scale is 0.9 of what it is given.
//
//   rollgard.SetClass(cls); rollgard.SetGeometry(cls); rollgard.Bind();   // state 12
//   rollgard.SetActive(true);                  // 11 or 12 -> 13
//   rollgard.Update(dt);                       // 13 ends in 0
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Source/hud/EntityElement.h"

class EntityRollgardClass;

class RollgardElement final : public EntityElement {
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kFolding = 11;
    static constexpr int32_t kUnfolded = 12;
    static constexpr int32_t kUnfolding = 13;

    RollgardElement();
    ~RollgardElement() override;

    void Render(const Matrix4& world, uint32_t colour) override;
    // False without a Rollgard class; else the class's skeleton posed (when it has one), state 12 played.
    bool Bind() override;
    bool Update(float dt) override;
    void GetAimPoint(Vector3* out) const override { *out = Vector3(); }
    void SetScale(float s) override { scale_ = 0.9f * s; }
    void SetActive(bool on) override;
    // A class of another kind counts as none.
    void SetClass(EntityClass* cls) override;

    int32_t GetAnimationState() const { return state_; }
    // State 4 only sets the state; a state with an animation plays it from its start.
    void PlayState(int32_t state);
    void PlaySuccessor();
    float GetElapsed() const { return elapsed_; }
    // The bone-matrix table the model draws with (the class's bones, then the model's own).
    const BoneMatrixTable& GetBoneMatrixTable() const { return bones_; }

private:
    void Advance(float dt);
    void BuildPose();

    BoneMatrixTable bones_;
    const EntityRollgardClass* class_ = nullptr;
    float elapsed_ = 0.0f;
    int32_t state_ = kUnfolded;
    bool posed_ = false;   // the matrices are bound to the class's skeleton
    BoneMatrices32 matrices_;
    BonePose32 pose_;
    AnimationChannel32 channel_;
};
