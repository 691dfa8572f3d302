// EntityRollgardClass: the class of the Rollgard, the rolling, shielded robot
// unit (root label "walkerautomek"). What it keeps so far is what its model
// shows with: the animation set and its skeleton, one animation per state
// (0-13) with its length, the root bone and the ball's radius (the height the
// rolled-up body turns about), and the state table's successor of each state.
//
//   cls->SetProperty(0x98557A5Eu, "tst_rollgard");   // LoadAnimations: the set's "idle", "fold", "roll", ...
//   const Animation* fold = cls->GetStateAnimation(11);
//   int next = EntityRollgardClass::GetSuccessorState(11);   // 12
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Source/objects/GameObjectClass.h"

class AnimSkeleton;
class RedAnimation;
struct Animation;

class EntityRollgardClass : public GameObjectClass {
    SK_ENTITY_TYPE(EntityRollgardClass, GameObjectClass)

    static constexpr int32_t kStateCount = 14;
    static constexpr uint32_t kPropLoadAnimations = 0x98557A5Eu;
    static constexpr uint32_t kPropBallRadius = 0x9895BB7Au;
    static constexpr uint32_t kPropUnfoldTime = 0x3209ADD4u;
    static constexpr uint32_t kPropFoldTime = 0xC817A0F7u;

    explicit EntityRollgardClass(uint32_t labelHash);
    EntityRollgardClass(EntityRollgardClass* base, uint32_t typeNameHash);

    EntityClass* CreateDerivedClass(uint32_t typeNameHash) override;
    // No units yet: nothing is created.
    Entity* CreateObject(const EntityDesc&) override { return nullptr; }
    bool SetProperty(uint32_t nameHash, const char* value) override;
    void Finish() override;

    // The animation set named (NameHash) and each state's animation from it; false (tables kept) when the set
    // is not found.
    bool LoadAnimations(const char* name);
    // State s takes the set's animation of that name (none for null): its length (frames - 1) / 30 s and rate 1;
    // fewer than 2 frames give length 0.
    void SetAnimation(int32_t state, const char* name);

    const RedAnimation* GetAnimationSet() const { return animationSet_; }
    const AnimSkeleton* GetSkeleton() const;
    // Null for a state outside 0-13 or without an animation.
    const Animation* GetStateAnimation(int32_t state) const;
    float GetStateDuration(int32_t state) const;
    float GetStateRate(int32_t state) const;
    // The root bone's joint index in the skeleton (-1: none).
    int32_t GetRootBone() const { return rootBone_; }
    // The height the body turns about while rolled up (the ball's radius).
    float GetRootHeight() const { return ballRadius_; }
    float GetBallRadius() const { return ballRadius_; }
    // The unit's state table, first column (the stop command): 0 -> 0, 11 -> 12, 12 -> 13, 13 -> 0, ...; a
    // state outside 0-13 is its own successor.
    static int32_t GetSuccessorState(int32_t state);

private:
    const RedAnimation* animationSet_ = nullptr;
    const Animation* animations_[kStateCount] = {};
    float durations_[kStateCount] = {};
    float rates_[kStateCount] = {};
    int32_t rootBone_ = -1;
    float ballRadius_ = 0.5f;
    float unfoldTime_ = 1.67f;
    float foldTime_ = 0.5f;
};
