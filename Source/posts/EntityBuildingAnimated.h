// EntityBuildingAnimated: a building whose skeleton loops its class's idle
// animation (each copy from a random phase) and, when destroyed, plays the
// destruction animation first: the building is dying meanwhile (alive,
// proof against further damage), explodes when it begins and falls with
// the effects at its bones when it ends. Its own thread runs the animation;
// a destroyed building that has left scene and collision for good is
// deleted by it.
//
//   Entity* e = animatedClass->CreateObject(desc);   // registered and started
//   building->GetAnimationState();                    // -1 none, 0 idle, 1 destruction
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Source/posts/BuildingSkeleton.h"
#include "Source/posts/EntityBuilding.h"
#include "base/Thread.h"

class EntityBuildingAnimatedClass;
class RedAnimation;

class EntityBuildingAnimated : public EntityBuilding, public Thread {
public:
    static constexpr uint32_t kTypeId = HashName("EntityBuildingAnimated");
    static constexpr const char* kTypeName = "EntityBuildingAnimated";
    static constexpr int kThreadPriority = 0;
    static constexpr int kThreadGroup = 1;
    static constexpr float kDyingEffectPeriod = 0.4f;
    enum AnimationState : int32_t { kNoAnimation = -1, kIdle = 0, kDestruction = 1 };

    EntityBuildingAnimated(EntityBuildingAnimatedClass* cls, const EntityDesc& desc);
    ~EntityBuildingAnimated() override;

    bool IsKindOf(uint32_t typeId) const override { return typeId == kTypeId || EntityBuilding::IsKindOf(typeId); }
    uint32_t GetTypeId() const override { return kTypeId; }
    const char* GetTypeName() const override { return kTypeName; }
    int32_t GetObjectKind() const override { return 17; }
    // The model's bones; no object-init event (it replaces the game object's).
    void Initialize() override;
    const BoneMatrixTable* GetPose() const override { return bank_ != nullptr ? &skeleton_.GetBones() : nullptr; }

    virtual void StartThreads();
    virtual void StopThreads();
    bool Run(float timeStep) override;
    // With a destruction animation: dying until it ends; else (or called
    // again while it plays) the building's own destroy at once.
    void OnDestroyed() override;
    // Nothing while dying.
    bool TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition, int32_t part,
                    uint32_t damageFlags) override;
    void Render(int level, float alpha, uint32_t passFlags) override;

    int32_t GetAnimationState() const { return animationState_; }
    float GetAnimationTime() const { return time_; }
    BoneMatrixTable& GetBones() { return skeleton_.GetBones(); }
    EntityBuildingAnimatedClass* GetAnimatedClass() const { return animatedClass_; }

protected:
    // The animation step, the deletion test; the armed kind runs it after its regeneration.
    bool RunAnimation(float timeStep);
    // Draws with the bone table when animated or `posed` (the armed kind, around its turrets' bones).
    void RenderAnimated(float alpha, uint32_t passFlags, bool posed = false);

private:
    void SetAnimationState(int32_t state, bool loop);
    void SamplePose();
    // The end of the destruction animation: the effects at their bones, then the fall.
    void FinishDying();

    EntityBuildingAnimatedClass* animatedClass_;
    float time_ = 0.0f;
    float effectTimer_ = 0.0f;
    float lastRenderTime_ = -1.0f;
    int32_t animationState_ = kNoAnimation;
    const RedAnimation* bank_ = nullptr;
    BuildingSkeleton skeleton_;
};
