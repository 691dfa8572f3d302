// Low-resolution soldier animators: distant soldiers share poses. Each
// low-resolution skeleton ("humanlz" and those soldier classes register) has
// a set built once after loading: fixed poses of the common situations, three
// shared running animators everybody who runs takes in turn, eight dying
// animators that each play one death from its start, eight for melee combos,
// and fixed poses of combo frames. The pose code asks GetLowResAnimator for
// the animator that fits a soldier's state; some give a root transform that
// orients the shared pose.
//
//   CreateDefaultLowResSet();                  // the mission reads "ingame.lvl"
//   RegisterLowResSkeleton("tst_beastlz", "humanlz");   // soldier class set-up
//   BuildSoldierAnimatorPools();               // after loading (SoldierLevelServices.h)
//   if (SoldierAnimatorLowRes* a = GetLowResAnimator(soldier)) {
//       const BoneMatrices32& pose = a->GetPose();
//       Matrix4 turn;
//       if (a->GetRootTransform(soldier, &turn)) ...   // model-space turn of the shared pose
//   }
//   ClearLowResSets();                         // unload
//
// Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "platform/d3d9/D3DXMath.h"

class AnimSkeleton;
class EntitySoldier;
struct Animation;
struct SoldierAnimationParams;

// A fixed pose of one animation (the base of the pool members).
class SoldierAnimatorLowRes {
public:
    static constexpr int32_t kRunKind = 0;
    static constexpr int32_t kDeathKind = 1;
    static constexpr int32_t kComboKind = 2;
    static constexpr int32_t kAnyKind = -1;

    SoldierAnimatorLowRes() = default;
    virtual ~SoldierAnimatorLowRes();
    SoldierAnimatorLowRes(const SoldierAnimatorLowRes&) = delete;
    SoldierAnimatorLowRes& operator=(const SoldierAnimatorLowRes&) = delete;

    // Binds the skeleton, plays the animation at the definition's
    // low-resolution frame (none: the start) and computes the masked pose once.
    bool Init(const AnimSkeleton* skeleton, uint32_t mask, const SoldierAnimationParams* definition,
              const Animation* animation, int32_t kind);
    virtual const BoneMatrices32& GetPose() { return matrices_; }
    // A model-space transform of the shared pose for the soldier; false: none.
    virtual bool GetRootTransform(const EntitySoldier* soldier, Matrix4* out) const;
    virtual int32_t FramesSinceUse() const { return 0; }
    // The animator when it serves the owner for that kind, else null (an
    // unshared member the owner held then lets it go).
    virtual SoldierAnimatorLowRes* Matches(EntitySoldier* owner, int32_t kind);

    int32_t GetKind() const { return kind_; }
    const Animation* GetAnimation() const { return channel_.GetAnimation(); }
    // The channel's position (0..1 over the animation).
    float GetPosition() const { return channel_.position; }

protected:
    void ComputePose();

    BoneMatrices32 matrices_;
    BonePose32 pose_;
    AnimationChannel32 channel_;
    uint32_t mask_ = 0;
    int32_t kind_ = 0;
};

// A member of the shared pool (the runners): advances once per renderer frame.
class SoldierAnimatorLowRes_Pool : public SoldierAnimatorLowRes {
public:
    const BoneMatrices32& GetPose() override;
    bool GetRootTransform(const EntitySoldier* soldier, Matrix4* out) const override;
    SoldierAnimatorLowRes* Matches(EntitySoldier* owner, int32_t kind) override;
    // Starts the member's animation a fraction of the way through.
    void StartAt(float position);
    // Advances by a time without waiting for the frame.
    void AdvanceBy(float seconds);

protected:
    uint32_t lastFrame_ = 0;
};

// A member that serves one soldier at a time (the dying).
class SoldierAnimatorLowRes_UnsharedPool : public SoldierAnimatorLowRes_Pool {
public:
    bool GetRootTransform(const EntitySoldier*, Matrix4*) const override { return false; }
    int32_t FramesSinceUse() const override;
    SoldierAnimatorLowRes* Matches(EntitySoldier* owner, int32_t kind) override;
    EntitySoldier* GetOwner() const { return owner_; }
    void Take(EntitySoldier* owner);
    void Release() { owner_ = nullptr; }
    void SetLastUse(uint32_t frame) { lastUse_ = frame; }

protected:
    EntitySoldier* owner_ = nullptr;
    uint32_t lastUse_ = 0;
};

// A member playing a melee combo slot of a soldier animation bank.
class SoldierAnimatorLowRes_HighResPool : public SoldierAnimatorLowRes_UnsharedPool {
public:
    int32_t GetBank() const { return bank_; }
    int32_t GetSlot() const { return slot_; }
    // Plays the slot's upper animation from its start.
    void PlaySlot(int32_t bank, int32_t slot, const Animation* animation);

private:
    int32_t bank_ = -1;
    int32_t slot_ = 0;
};

// The default set "humanlz", the only one (the mission reads "ingame.lvl").
void CreateDefaultLowResSet();
// Every set with its animators (the live soldiers holding a dying or combo member let it go).
void ClearLowResSets();
// The soldier no longer holds a dying or combo member (found by owner).
void ReleaseLowResAnimators(const EntitySoldier* soldier);
int32_t GetLowResSetCount();
// The animator for a distant soldier; null: not drawn.
SoldierAnimatorLowRes* GetLowResAnimator(EntitySoldier* soldier);
// Static `kind` (0-5, 6 + extra name) of set `set`; null when none.
SoldierAnimatorLowRes* GetLowResStatic(int32_t set, int32_t kind);
// Run member i (0-2) or death member i (0-7) of a set; null outside.
SoldierAnimatorLowRes_Pool* GetLowResRunMember(int32_t set, int32_t i);
SoldierAnimatorLowRes_UnsharedPool* GetLowResDeathMember(int32_t set, int32_t i);
