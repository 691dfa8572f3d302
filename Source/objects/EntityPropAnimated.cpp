/*
 * Plays a looping idle clip from slot 0 and switches to a one-shot reaction when a unit comes near
 * a trigger. During a reaction a grab bone can seize a soldier, who is carried along and killed
 * when the clip ends. Run drives this through current_, looping_, time_, blend_ and held_, and
 * Sample turns the channel into the model-space bones_ that the grabs, the held soldier and Render
 * read.
 */
#include "Source/objects/EntityPropAnimated.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/animation/AnimationSet.h"
#include "Graphics/scene/animation/RedAnimation.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/DamageOwner.h"
#include "Source/objects/EntityPropAnimatedClass.h"
#include "Source/objects/GameObject.h"
#include "Source/objects/Team.h"
#include "Source/soldier/SoldierUpdateServices.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

constexpr uint32_t kSoldierType = HashName("EntitySoldier");

// Clips count 30 frames a second, so 90 frames last 3 seconds. A null clip gives 0, which callers
// must test before wrapping time by it.
float Seconds(const Animation* a) { return a != nullptr ? static_cast<float>(a->frameCount) / 30.0f : 0.0f; }

// The first unit whose sphere reaches within `radius` of `at`; null when none.
GameObject* UnitNear(const Vector3& at, float radius) {
    GameObject* near[4];
    const int n = CollisionGatherInRadius(at, near, radius, 4, nullptr, COLLISION_CLASS_UNIT);
    for (int i = 0; i < n; ++i)
        if (near[i] != nullptr && near[i]->GetCollisionClass() == COLLISION_CLASS_UNIT) return near[i];
    return nullptr;
}

}  // namespace

EntityPropAnimated::EntityPropAnimated(EntityPropAnimatedClass* cls, const EntityDesc& desc)
    : EntityProp(cls, desc), animatedClass_(cls) {
    // The random offset makes props of one class idle out of step; sideFreeze classes do not get
    // it.
    const Animation* idle = cls->animations[0];
    if (idle != nullptr && !cls->sideFreeze) time_ = RandomFloat() * Seconds(idle);
    DropShadowProxy();
    // Trigger points come from the rest pose, so they stay fixed on the prop while the clip plays,
    // unlike grab points, which follow the posed bone.
    for (int i = 0; i < EntityPropAnimatedClass::kTriggers; ++i) triggerAt_[i] = RestBonePoint(cls->triggers[i].bone);
    const AnimSkeleton* skeleton = cls->bank != nullptr ? cls->bank->GetSkeleton() : nullptr;
    posed_ = skeleton != nullptr && matrices_.Bind(skeleton, &pose_);
    if (posed_) {
        pose_.SetMatrices(&matrices_);
        pose_.SetBindPose();
        channel_.SetTarget(&matrices_);
        // Fills bones_ with the bind pose, so there is a valid pose to draw before the first
        // Sample.
        matrices_.Compute(Matrix4::Identity());
        bones_.AddBones(matrices_);
    }
}

EntityPropAnimated::~EntityPropAnimated() {
    Thread::Stop();
    channel_.Reset();
}

bool EntityPropAnimated::StartAnimation(float time, int index, bool looping) {
    if (index < 0 || index >= EntityPropAnimatedClass::kAnimations) return false;
    const Animation* a = animatedClass_->animations[index];
    if (a == nullptr || !posed_) return false;
    channel_.Play(a, 30.0f);
    channel_.looping = looping;
    const float length = Seconds(a);
    // With a 90-frame clip, time 7 wraps to 1 and starts at frame 30. A time of exactly 3 is not
    // wrapped, and the clamp below holds it at frame 89.
    if (length > 0.0f && time > length) time = std::fmod(time, length);
    // The sampler reads frame (frames - 1) x position: the frame is held within the clip.
    const float last = static_cast<float>(a->frameCount > 0 ? a->frameCount - 1 : 0);
    channel_.SetFrame(std::clamp(time * 30.0f, 0.0f, last));
    channel_.RefreshRootOffset();
    return true;
}

void EntityPropAnimated::Sample(bool blend) {
    if (!posed_ || channel_.GetAnimation() == nullptr) return;
    // Below 1 the clip is mixed into what pose_ already holds, which fades from the previous clip.
    if (!blend || blend_ >= 1.0f) pose_.SampleChannel(channel_, true);
    else pose_.BlendChannel(channel_, std::max(blend_, 0.0f));
    matrices_.Compute(Matrix4::Identity());
    bones_.AddBones(matrices_);
}

// The clip starts at time_, so callers set time_ and blend_ first. current_ changes even when the
// start fails: a reaction slot without a clip has length 0, and Run returns to idle once time_ is
// above 0.
void EntityPropAnimated::SetAnimation(int index, bool looping) {
    if (index == current_) return;
    looping_ = looping;
    if (StartAnimation(time_, index, looping)) Sample(true);
    current_ = index;
}

void EntityPropAnimated::KillHeld() {
    if (GameObject* held = held_.Get()) {
        const DamageOwner none;
        held->Kill(&none, true);
        animatedClass_->killSound.Play(&GetPosition(), nullptr);
    }
    held_.Clear();
    holdBone_ = 0;
    holdAnimation_ = -1;
}

// While this holds, Run returns before its clock, triggers and sounds, so the prop stays in its
// current pose.
bool EntityPropAnimated::Frozen() const {
    if (!animatedClass_->sideFreeze) return false;
    const Team* team = Team::GetByIndex(1);
    return team != nullptr && (team->GetSideId() == 3 || team->GetSideId() == 4);
}

// A bone that is not found gives the prop's own origin.
Vector3 EntityPropAnimated::PosedBoneAt(uint32_t bone) const {
    const Matrix4* b = bones_.Find(bone);
    return Transform(b != nullptr ? b->Row(3) : Vector3(0, 0, 0), matrix_);
}

bool EntityPropAnimated::Run(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const EntityPropAnimatedClass& c = *animatedClass_;
    // 1.
    if (current_ == -1) SetAnimation(0, true);
    // 2.
    if (Frozen()) return true;
    // 3. A reaction that ended, or a soldier still held while idle.
    if (!looping_ && current_ >= 0 && time_ > Seconds(c.animations[current_])) {
        // Resetting the blend fades the reaction's last pose into the idle clip instead of
        // jumping.
        time_ = 0.0f;
        blend_ = 0.0f;
        KillHeld();
        SetAnimation(0, true);
    } else if (looping_ && held_.Get() != nullptr) {
        KillHeld();
    }
    // 4. Reaction triggers.
    if (looping_ && held_.Get() == nullptr) {
        for (int k = 0; k < EntityPropAnimatedClass::kTriggers; ++k) {
            const EntityPropAnimatedClass::Trigger& t = c.triggers[k];
            // The blend test is also a cooldown. Idle blends at 0.2 a second, so triggers wait 2.5
            // seconds after a reaction, and a trigger that fires resets blend_ and so bars the
            // others in the same frame.
            if (t.bone == 0 || t.slot == current_ || blend_ < 0.5f) continue;
            const Vector3 at = Transform(triggerAt_[k], matrix_);
            if (UnitNear(at, t.radius) == nullptr) continue;
            time_ = 0.0f;
            blend_ = 0.0f;
            SetAnimation(t.slot, false);
            c.sounds[k].Play(&at, nullptr);
        }
    }
    // 5. Grabs: the first soldier seized this frame.
    for (int k = 0; k < EntityPropAnimatedClass::kGrabs && held_.Get() == nullptr; ++k) {
        const EntityPropAnimatedClass::Grab& g = c.grabs[k];
        // A grab works only during its own reaction clip and up to latestTime.
        if (g.bone == 0 || g.slot != current_ || time_ > g.latestTime || bones_.Find(g.bone) == nullptr) continue;
        GameObject* unit = UnitNear(PosedBoneAt(g.bone), g.radius);
        if (unit == nullptr || !unit->IsKindOf(kSoldierType) || !unit->IsActive()) continue;
        // The unit is recorded as held only once the seizure succeeds; otherwise the next grab
        // gets its chance.
        if (!SeizeSoldierForProp(unit, c.cameraFlag)) continue;
        held_.Set(unit);
        holdAnimation_ = g.soldierAnimation;
        holdBone_ = g.bone;
    }
    // 6. Time, with the pause at the end of each idle cycle.
    const float length = current_ >= 0 ? Seconds(c.animations[current_]) : 0.0f;
    // At the end of a cycle dt is zeroed until endPause_ exceeds the limit, which holds clock,
    // channel and blend together. A limit of 0 gives no pause for a positive dt.
    if (looping_ && length > 0.0f && time_ + dt >= length) {
        endPause_ += dt;
        if (endPause_ <= c.endPauseLimit) dt = 0.0f;
        else endPause_ = 0.0f;
    }
    time_ += dt;
    // Only looping clips wrap; a reaction's time_ must run past its length for step 3 to see the
    // end.
    if (looping_ && length > 0.0f && time_ > length) time_ = std::fmod(time_, length);
    // 7.
    if (channel_.GetAnimation() != nullptr) {
        channel_.Advance(dt);
        Sample(true);
    }
    blend_ += current_ == 0 ? dt * 0.2f : dt;
    // 8. The held soldier rides the bone.
    if (GameObject* held = held_.Get(); held != nullptr && holdBone_ != 0) {
        const Matrix4* bone = bones_.Find(holdBone_);
        Matrix4 m = (bone != nullptr ? *bone : Matrix4::Identity()) * matrix_;
        // Multiplying by the inverse of the soldier's root bone cancels that bone's own offset, so
        // the root itself, not the soldier's origin, lands on the holding bone.
        if (const BoneMatrixTable* pose = held->GetPose())
            if (const Matrix4* root = pose->Find(kHeldRootBone)) m = InvertRigidMatrix(*root) * m;
        HoldSoldierForProp(held, m, holdAnimation_, dt);
    }
    // 9.
    UpdateSound();
    return true;
}

// The sound step is left to Run. The shadow call gets the flags by address and so must come before
// the model is drawn with them.
void EntityPropAnimated::Render(int level, float alpha, uint32_t passFlags) {
    uint32_t flags = LightingFlags(passFlags);
    ComputeObjectShadow(nullptr, GetGeometry(), level, &flags, nullptr);
    RenderModel(level, alpha, flags, posed_ ? &bones_ : nullptr, 0xFFFFFFFFu);
}
