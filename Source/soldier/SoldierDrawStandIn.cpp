// Stand-in for the soldier's drawing until it is built: RenderPose draws the class's game model at the soldier's matrix, posed by a soldier animator of the animation tables' pool fed the soldier's state, bank and aim (without the tables, by the first animation of its skeleton's bank looping at 30 frames a second; the bind pose without one), with its bone chains stepped and its feet sounding their steps, white and opaque, with no weapon, attachments, shadow, fading, low-resolution or first-person rules.
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/animation/AnimationChannel32.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/BoneMatrices32.h"
#include "Graphics/scene/animation/BonePose32.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/objects/GameModel.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/soldier/EntitySoldierClass.h"
#include "Source/soldier/SoldierAnimationTables.h"
#include "Source/soldier/SoldierAnimator.h"
#include "Source/soldier/SoldierBodyMasks.h"
#include "Source/soldier/TentacleSimulator.h"

namespace {

// The game's time as the drawing sees it: the published frame step, taken
// once per drawn frame however many soldiers and views draw in it.
float AnimationClock() {
    static float s_clock = 0.0f;
    static uint32_t s_frame = 0;
    if (GetFrameNumber() != s_frame) {
        s_frame = GetFrameNumber();
        s_clock = std::fmod(s_clock + GetFrameStep(), 3600.0f);
    }
    return s_clock;
}

// The first animation of the bank that holds the class's skeleton, null without one.
const Animation* FirstAnimation(const EntitySoldierClass& c) {
    const RedAnimation* bank = FindRedAnimation(c.SkeletonName);
    if (bank == nullptr || bank->GetSkeleton() != c.Skeleton) return nullptr;
    const AnimationSet* set = bank->GetAnimationSet();
    const Animation* a = set != nullptr ? set->GetRecord(0) : nullptr;
    return a != nullptr && a->frameCount > 0 ? a : nullptr;
}

}  // namespace

// The pose of the soldier's animator (one acquired from the pool when it has
// none of its own); false without the tables or a skeleton.
bool EntitySoldier::PoseWithAnimator(BoneMatrixTable& bones) {
    if (!SoldierAnimationTablesBuilt() || soldierClass_->Skeleton == nullptr) return false;
    if (animator_ == nullptr || animator_->GetOwner() != this || animator_->FramesSinceUpdate() > 1) {
        SoldierAnimator* a = AcquireSoldierAnimator();
        if (a == nullptr) return false;
        uint32_t upper = 0, lower = 0;
        ComputeSoldierBodyMasks(soldierClass_->Skeleton, &upper, &lower);
        a->Init(nullptr, this, soldierClass_->Skeleton, upper, lower, 1.0f);
        animator_ = a;
    }
    animator_->SetWeaponBank(GetAnimationBank());
    const bool staggered = state_ == SoldierState::Stand && staggerTime_ > 0.0f;
    animator_->SetState(staggered ? SoldierAnimator::kStaggeredStand : static_cast<int32_t>(state_), GetMatrix(),
                        comboAnimation_);
    animator_->SetAimDirection(GetAimDirection());
    animator_->Update(&bones);
    return true;
}

void EntitySoldier::RenderPose(int lowDetail, float, uint32_t flags) {
    GameModel* model = soldierClass_ != nullptr ? soldierClass_->Model : nullptr;
    if (model == nullptr || model->firstModel == nullptr) return;
    BoneMatrixTable bones;
    // Channel -> pose -> bone matrices -> bone table, nothing kept past the draw.
    BoneMatrices32 matrices;
    BonePose32 pose;
    AnimationChannel32 channel;
    const Animation* animation = nullptr;
    if (!PoseWithAnimator(bones)) animation = FirstAnimation(*soldierClass_);
    if (animation != nullptr && matrices.Bind(soldierClass_->Skeleton, &pose)) {
        pose.SetMatrices(&matrices);
        channel.SetTarget(&matrices);
        channel.Play(animation, 30.0f);
        // Each soldier its own phase, from the moment it was made.
        const float length = static_cast<float>(animation->frameCount) / 30.0f;
        channel.SetPosition(std::fmod(AnimationClock() + GetCreationTime(), length) / length);
        channel.Advance(0.0f);
        pose.SampleChannel(channel, true);
        matrices.Compute(Matrix4::Identity());
        bones.AddBones(matrices);
    }
    model->firstModel->CollectBoneMatrices(bones);
    // The bone chains after the pose: the first view of a frame steps them, later ones rewrite them.
    if (tentacles_ != nullptr) tentacles_->Update(&bones, GetMatrix(), GetVelocity(), &bones, 1.0f);
    // The feet of a pose at full detail sound their steps.
    if (lowDetail == 0) {
        UpdateAnimatedFeet(bones, GetMatrix());
        if (skarrowData_ != nullptr) UpdateCreatureFeet(bones, GetMatrix());
    }
    model->Render(static_cast<uint32_t>(lowDetail), 1.0f, &GetMatrix(), &bones, 0xFFFFFFFFu, flags, nullptr);
    channel.Reset();
}
