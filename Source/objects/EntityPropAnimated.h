// EntityPropAnimated: a prop with a skeleton that loops its class's idle
// animation and plays a reaction when a unit comes near one of the class's
// trigger bones. A reaction may seize a soldier near a grab bone, carry it
// with that bone and kill it when the reaction ends. Each animation may have
// a sound; a seized soldier's death has its own. Its task runs once a frame.
//
//   Entity* e = animatedClass->CreateObject(desc);   // task started, idle from a random point
//   prop->GetCurrentAnimation();                     // -1 before the first step, 0 idle, 1-4 reactions
//   prop->GetHeldSoldier();                          // the seized soldier or null
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Source/objects/EntityProp.h"
#include "Source/objects/GameObject.h"
#include "base/KtlHandleRef.h"
#include "base/Thread.h"

class EntityPropAnimatedClass;

class EntityPropAnimated : public EntityProp, public Thread {
    SK_ENTITY_TYPE(EntityPropAnimated, EntityProp)

public:
    static constexpr int kThreadPriority = 0;
    static constexpr int kThreadGroup = 1;
    static constexpr uint32_t kHeldRootBone = 0x16E27226u;

    EntityPropAnimated(EntityPropAnimatedClass* cls, const EntityDesc& desc);
    ~EntityPropAnimated() override;

    const BoneMatrixTable* GetPose() const override { return posed_ ? &bones_ : nullptr; }
    void Render(int level, float alpha, uint32_t passFlags) override;
    bool Run(float dt) override;
    void StartThreads() { Thread::Start(kThreadPriority, kThreadGroup); }

    // Nothing when `index` is current; else it starts at the current time.
    void SetAnimation(int index, bool looping);
    int GetCurrentAnimation() const { return current_; }
    bool IsLooping() const { return looping_; }
    float GetTime() const { return time_; }
    float GetBlend() const { return blend_; }
    GameObject* GetHeldSoldier() { return held_.Get(); }
    EntityPropAnimatedClass* GetAnimatedClass() const { return animatedClass_; }

private:
    // The channel plays slot `index` from `time` (wrapped by its length); false for an empty slot.
    bool StartAnimation(float time, int index, bool looping);
    void Sample(bool blend);
    // The held soldier, still there, is killed with the kill sound; the hold is cleared.
    void KillHeld();
    bool Frozen() const;
    // The world position of a bone of the pose.
    Vector3 PosedBoneAt(uint32_t bone) const;

    EntityPropAnimatedClass* animatedClass_;
    float time_ = 0.0f;
    float blend_ = 1.0f;
    int current_ = -1;
    bool looping_ = true;
    bool posed_ = false;
    BoneMatrices32 matrices_;
    BonePose32 pose_;
    AnimationChannel32 channel_;
    BoneMatrixTable bones_;
    KtlHandleRef<GameObject> held_;
    int32_t holdAnimation_ = -1;
    uint32_t holdBone_ = 0;
    float endPause_ = 0.0f;
    Vector3 triggerAt_[3];   // the trigger bones in the model's rest pose
};
