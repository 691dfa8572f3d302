/*
 * Plays an idle and a destruction animation on top of EntityBuilding's states. Run advances the
 * skeleton at each step and starts the idle animation while the building is built. OnDestroyed
 * puts it in kDying and starts the destruction animation when there is one to play; once time_ has
 * passed its length, FinishDying places the effects and hands over to EntityBuilding::OnDestroyed.
 * time_ serves both animations, so it is set to zero whenever one gives way to the other.
 */
#include "Source/posts/EntityBuildingAnimated.h"

#include <cfloat>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/collision/CollisionModel.h"
#include "Source/control/CameraServices.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/net/NetRoles.h"
#include "Source/objects/GameModel.h"
#include "Source/posts/EntityBuildingAnimatedClass.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"

namespace {

// RunAnimation treats a health regeneration below this as none.
constexpr float kRegenerationFloor = 1.1920929e-7f;
constexpr uint32_t kDyingEffects[3] = {0x02BB1FE0u, 0xE07F39B5u, 0x9DB69EE4u};

RedModel* ModelOf(const EntityGeometry* e) {
    const GameModel* g = e->GetGeometry();
    return g != nullptr ? g->firstModel : nullptr;
}

// An unknown effect class, or one that yields no instance, places nothing.
void PlaceEffect(uint32_t effectClass, const Vector3& at) {
    OvEffectClass* cls = OvEffectClass::Find(effectClass);
    OvEffectObject* e = cls != nullptr ? cls->CreateInstance() : nullptr;
    if (e != nullptr) e->PlaceAtPointUpright(&at, false);
}

}  // namespace

EntityBuildingAnimated::EntityBuildingAnimated(EntityBuildingAnimatedClass* cls, const EntityDesc& desc)
    : EntityBuilding(cls, desc), animatedClass_(cls), bank_(cls->bank) {
    if (cls->idleAnimation != nullptr)
        time_ = RandomFloat() * static_cast<float>(cls->idleAnimation->frameCount) / 30.0f;
    skeleton_.Bind(bank_);
}

EntityBuildingAnimated::~EntityBuildingAnimated() {
    // The thread stops before the skeleton and the base parts it works on are destroyed.
    Thread::Stop();
}

void EntityBuildingAnimated::Initialize() {
    if (RedModel* model = ModelOf(this)) model->CollectBoneMatrices(skeleton_.GetBones());
    WidenCullingSphereAlongShadow();
}

void EntityBuildingAnimated::StartThreads() { Thread::Start(kThreadPriority, kThreadGroup); }

void EntityBuildingAnimated::StopThreads() { Thread::Stop(); }

void EntityBuildingAnimated::SetAnimationState(int32_t state, bool loop) {
    // Asking for the state already playing changes nothing, so the animation does not start over.
    if (bank_ == nullptr || !skeleton_.IsPosed() || state == animationState_) return;
    const Animation* a = state == kIdle ? animatedClass_->idleAnimation
                                        : (state == kDestruction ? animatedClass_->destructionAnimation : nullptr);
    if (a == nullptr) return;
    skeleton_.GetChannel().Play(a, 30.0f);
    skeleton_.GetChannel().looping = loop;
    const float length = AnimationSeconds(a);
    float start = time_;
    // A start beyond the end wraps round: 7 seconds into a 3 second animation begins at 1.
    if (length > 0.0f && start > length) start = std::fmod(start, length);
    skeleton_.GetChannel().Advance(start);
    // Sampling at once gives a draw before the next step the new pose.
    SamplePose();
    animationState_ = state;
}

void EntityBuildingAnimated::SamplePose() { skeleton_.Sample(); }

void EntityBuildingAnimated::FinishDying() {
    animationState_ = kNoAnimation;
    time_ = 0.0f;
    RedModel* model = ModelOf(this);
    for (const EntityBuildingAnimatedClass::EffectSlot& slot : animatedClass_->effects) {
        if (slot.effect == 0) continue;
        // A bone the model lacks leaves the identity, which puts the effect at the building's
        // origin.
        Matrix4 bone = Matrix4::Identity();
        if (model != nullptr) model->GetBoneMatrix(slot.bone, &bone);
        const Vector3 at = Transform(bone.Row(3), GetMatrix());
        // Effects at points outside the camera views are not created at all.
        if (IsPointInAnyCameraView(at, 60.0f, 70.0f)) PlaceEffect(slot.effect, at);
    }
    // This comes last because it may swap the model, and the effects above need the bones of the
    // old one.
    EntityBuilding::OnDestroyed();
}

bool EntityBuildingAnimated::RunAnimation(float timeStep) {
    // A negative or NaN step counts as zero, so time_ cannot run backwards or become NaN.
    if (!std::isfinite(timeStep) || timeStep < 0.0f) timeStep = 0.0f;
    if (bank_ != nullptr) {
        if (animationState_ == kNoAnimation && animatedClass_->idleAnimation != nullptr && GetState() == kBuilt)
            SetAnimationState(kIdle, true);
        // time_ is tested before this step is added, so the fall comes on the step after the one
        // that passed the end.
        if (animationState_ == kDestruction && time_ > AnimationSeconds(animatedClass_->destructionAnimation))
            FinishDying();
        if (animationState_ != kNoAnimation) {
            time_ += timeStep;
            skeleton_.GetChannel().Advance(timeStep);
            SamplePose();
        }
    }
    // False ends the building's run. It needs a building out of both scene and grid with no
    // regeneration to bring it back; one that can rebuild keeps running, as does any on a
    // multiplayer client.
    const bool gone = !IsMultiplayerClient() && GetState() == kDestroyed && !IsInScene() && !IsRegistered() &&
                      GetHealthRegen() < kRegenerationFloor;
    return !gone;
}

bool EntityBuildingAnimated::Run(float timeStep) { return RunAnimation(timeStep); }

void EntityBuildingAnimated::OnDestroyed() {
    if (animationState_ == kDestruction || animatedClass_->destructionAnimation == nullptr || !skeleton_.IsPosed() ||
        GetState() != kBuilt) {
        // A second destroy during the animation cuts it short: the building falls now, without the
        // bone effects of FinishDying.
        if (animationState_ == kDestruction) {
            animationState_ = kNoAnimation;
            time_ = 0.0f;
        }
        EntityBuilding::OnDestroyed();
        return;
    }
    // Dying: alive until the animation ends.
    SetDamageFlags(GetDamageFlags() | kFlagAlive);
    // The state is set before Explode, so damage from the building's own blast is swallowed by
    // TakeDamage.
    SetState(kDying);
    // SetAnimationState starts at time_, so a leftover idle time would skip the beginning of the
    // destruction.
    time_ = 0.0f;
    effectTimer_ = 0.0f;
    SetAnimationState(kDestruction, false);
    Explode();
}

bool EntityBuildingAnimated::TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition,
                                        int32_t part, uint32_t damageFlags) {
    // The hit is reported as taken, though health does not change and no hurt sound plays.
    if (GetState() == kDying) return true;
    return EntityBuilding::TakeDamage(desc, direction, hitPosition, part, damageFlags);
}

void EntityBuildingAnimated::RenderAnimated(float alpha, uint32_t passFlags, bool posed) {
    if (animationState_ == kDestruction && animatedClass_->dyingEffects) {
        // The frame's time: the mission clock since the last draw.
        const float now = GetMissionTime();
        // -1 marks that no dying draw has happened yet; the first one just notes the time. A clock
        // that went back adds nothing.
        if (lastRenderTime_ >= 0.0f && now > lastRenderTime_) effectTimer_ += now - lastRenderTime_;
        lastRenderTime_ = now;
        if (effectTimer_ > kDyingEffectPeriod) {
            // The timer restarts from zero, so a long gap between draws gives one effect, not
            // several.
            effectTimer_ = 0.0f;
            const CollisionModel* collision = GetModel();
            const int bodies = collision != nullptr ? collision->GetBodyCount() : 0;
            Vector3 at = GetPosition();
            if (bodies > 0) {
                Matrix4 m;
                // A random collision body in its current pose spreads the effects over the
                // structure; without bodies they appear at the building's position.
                collision->GetBodyWorldMatrix(m, static_cast<int>(RandomNext() % static_cast<uint32_t>(bodies)),
                                              GetMatrix(), GetPose());
                at = m.Row(3);
            }
            PlaceEffect(kDyingEffects[RandomNext() % 3u], at);
        }
    }
    // Without an animation bank the bones are passed just when the caller has posed them.
    RenderModel(alpha, passFlags, bank_ != nullptr || posed ? &skeleton_.GetBones() : nullptr);
}

void EntityBuildingAnimated::Render(int, float alpha, uint32_t passFlags) { RenderAnimated(alpha, passFlags); }
