// The rolling robot unit's display side: the timed channels of supplies and awards with their effects, damage
// hooks, footsteps, the ground under its feet, the skeleton's pose, the draw, the death smoke, the values a client
// replays, and the cameras and view.
#include "Source/vehicles/EntityRollgard.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/SceneServices.h"
#include "Source/ai/Aimer.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/gamesound/FoleyFXWalker.h"
#include "Source/hud/PlayerHudServices.h"
#include "Source/net/NetPlayerServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/ButtonState.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/objects/PlayerView.h"
#include "Source/posts/FlagItem.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/vehicles/EntityRollgardClass.h"
#include "Source/vehicles/VehicleEffects.h"
#include "Source/weapons/Weapon.h"
#include "base/RandomGenerator.h"
#include "base/VectorMath.h"

namespace {

// The index of a bone here is the leg's index everywhere: its foley sound, its entry in
// footstepSounds, its last height in footHeights_, and its bits i and 8 + i in footBits_.
// Reordering the list gives feet each other's sounds.
constexpr uint32_t kFootBones[3] = {0xF63B8713u, 0xC3CA09F4u, 0x758BC3C3u};
constexpr uint32_t kDeathSmoke[3] = {0x02BB1FE0u, 0xE07F39B5u, 0x9DB69EE4u};
constexpr float kDeathSmokeInterval = 0.4f;
// A foot counts as landed on the update when its height drops from this value or more to below it.
constexpr float kTouchdownHeight = 0.48f;
constexpr float kFirstPersonStep = 0.1f;
constexpr float kTiltLimit = 0.04f;
constexpr float kPi = 3.14159265f;
constexpr int32_t kFirstPersonVehicle = 2;

// The quaternion of `angle` about a unit axis.
Quaternion AxisRotation(const Vector3& axis, float angle) {
    Quaternion q;
    D3DXQuaternionRotationAxis(&q, &axis, angle);
    return q;
}

// Turns NaN and infinity into zero, so that one bad input can't spread into timers, frames or the
// normal.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// ---- Supplies and timed channels ----

void EntityRollgard::SetTimedMultiplierA(float duration, float multiplier) {
    timed_.Offer(TimedChannels::kDealt, duration, multiplier);
}
// The kTaken channel filled here is the one GetDamageMultiplier reads back for every hit.
void EntityRollgard::SetTimedMultiplierB(float duration, float multiplier) {
    timed_.Offer(TimedChannels::kTaken, duration, multiplier);
}
void EntityRollgard::SetHealOverTime(float duration, float rate) { timed_.Offer(TimedChannels::kHeal, duration, rate); }
void EntityRollgard::SetDamageOverTime(float duration, float rate, const DamageOwner& owner) {
    timed_.OfferBurn(duration, rate, owner);
}
void EntityRollgard::AttachAmmoEffect() { AttachEffect(kEffectAmmo, class_->ammoEffect); }
void EntityRollgard::AttachEnergyEffect() { AttachEffect(kEffectEnergy, class_->energyEffect); }

// A slot outside the table is ignored, so callers needn't test it first.
void EntityRollgard::AttachEffect(int32_t slot, uint32_t effectHash) {
    if (slot >= 0 && slot < kEffectSlots) AttachHeldEffect(effects_[slot], effectHash, this);
}

void EntityRollgard::RemoveEffect(int32_t slot) {
    if (slot >= 0 && slot < kEffectSlots) RemoveHeldEffect(effects_[slot]);
}

void EntityRollgard::RemoveAllEffects() {
    for (int32_t i = 0; i < kEffectSlots; ++i) RemoveEffect(i);
}

// Death drops all effects and channels at once. While alive, awards are applied before the step,
// so a fresh award already counts in this update. Each channel's effect then follows whether the
// channel is still active.
void EntityRollgard::UpdateTimedChannels(float dt) {
    if (!IsAlive()) {
        RemoveAllEffects();
        timed_.Clear();
        return;
    }
    timed_.ApplyAwards(GetCharacter());
    timed_.Step(dt, *this);
    // Both tables are indexed by channel number and must keep the order of the TimedChannels
    // constants, or an effect will show for the wrong channel.
    static constexpr int32_t kSlotOf[TimedChannels::kCount] = {kEffectA, kEffectB, kEffectHeal, kEffectBurn};
    const uint32_t hashes[TimedChannels::kCount] = {class_->boostEffectA, class_->boostEffectB, class_->healEffect,
                                                    class_->damageOverTimeEffect};
    for (int32_t i = 0; i < TimedChannels::kCount; ++i) {
        // Life is tested again here because Step is handed the robot itself and may have changed
        // its health since the test at the top.
        if (timed_.IsActive(i) && IsAlive()) AttachEffect(kSlotOf[i], hashes[i]);
        else RemoveEffect(kSlotOf[i]);
    }
}

// ---- Damage hooks ----

float EntityRollgard::GetDamageMultiplier(int32_t part) {
    // The part's own factor and the timed one multiply: a part factor of 2 under a timed scale of
    // 0.5 takes plain damage.
    return GameObject::GetDamageMultiplier(part) * timed_.ScaleOf(TimedChannels::kTaken);
}

bool EntityRollgard::TakeDamage(const DamageDesc* desc, const Vector3* direction, const Vector3* hitPosition,
                                int32_t part, uint32_t damageFlags) {
    // Only a robot driven by a player on this machine flashes the indicator. The damage itself
    // goes on to the base class unchanged, whether or not a direction was given.
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0 && direction != nullptr) {
        const Matrix4& m = GetMatrix();
        // Dotting with the matrix rows turns the world direction into the body's frame, which
        // works as an inverse because the rows are unit axes at right angles. A hit travelling
        // along the body's forward row becomes (0, 0, 1).
        const Vector3 local(Dot(*direction, m.Row(0)), Dot(*direction, m.Row(1)), Dot(*direction, m.Row(2)));
        if (IsFinite(local)) StatusDisplay::FlashDamageIndicator(slot, local);
    }
    return Damageable::TakeDamage(desc, direction, hitPosition, part, damageFlags);
}

// The hit effect shows only for a real loss, on a living robot, and not while the heal channel
// runs. The base class hears of every change either way.
void EntityRollgard::OnHealthChanged(bool notify, float delta) {
    // `delta` is the health lost.
    if (delta > 0.0f && !timed_.IsActive(TimedChannels::kHeal) && IsAlive()) AttachEffect(kEffectHit, class_->hitEffect);
    Damageable::OnHealthChanged(notify, delta);
}

// Gives -1 when no player drives the robot or this machine presents no local players. Callers take
// any value below zero as "no view here" and skip their screen work.
int32_t EntityRollgard::GetLocalViewSlot() const {
    if (!IsPlayerControlled() || !PresentsLocalPlayers()) return -1;
    return ::GetLocalPlayerIndex(GetPlayerIndex());
}

// ---- Footsteps and noise ----

void EntityRollgard::UpdateFootsteps() {
    const EntityRollgardClass& c = *class_;
    const Vector3& at = GetPosition();
    const auto* foley = static_cast<const FoleyFXWalker*>(GetFoleyFX(FoleyFXWalker::kTypeId));
    // In first person the steps come from a timer instead of the bones: sound 0 plays each time
    // stepTimer_, which UpdateWalk advances, passes 0.1. The foot bits and heights are left as
    // they were.
    if (GetLocalViewSlot() >= 0 && IsFirstPerson()) {
        if (stepTimer_ > kFirstPersonStep) {
            if (foley != nullptr) foley->Get(0).Play(&at, &velocity_);
            c.footstepSounds[0].Play(&at, &velocity_);
            stepTimer_ = 0.0f;
        }
        return;
    }
    if (posed_) {
        // The feet where the segment puts them now (the pose's own turns come in the display pass).
        animationFrame_ = Finite(segmentTime_ * 30.0f);
        SampleAnimation();
        // Computing from the identity leaves the bones in model space, so Row(3).y below is a
        // foot's height above the model's origin, wherever the robot stands.
        matrices_.Compute(Matrix4::Identity());
    }
    for (int i = 0; i < 3; ++i) {
        // A bone that can't be found, or a height that isn't finite, counts as height 0. Such a
        // foot rests on the ground and makes no further sound.
        const Matrix4* bone = posed_ ? bones_.Find(kFootBones[i]) : nullptr;
        const float h = bone != nullptr && std::isfinite(bone->Row(3).y) ? bone->Row(3).y : 0.0f;
        // Bit i says that foot i landed in this very update; bit 8 + i says that its lift sound
        // has played for the current step.
        const uint32_t lift = 1u << (8 + i), down = 1u << i;
        // The lift bit stays set until touchdown, so a foot that hovers around stepLiftHeight
        // sounds only once per step.
        if (h > c.stepLiftHeight && (footBits_ & lift) == 0) {
            c.stepLiftSound.Play(&at, &velocity_);
            footBits_ |= lift;
        }
        // Only the crossing counts: a foot going from 0.60 to 0.40 sounds and sets its down bit,
        // and at 0.35 in the next update it is silent and the bit is cleared.
        if (h < kTouchdownHeight && footHeights_[i] >= kTouchdownHeight) {
            if (foley != nullptr) foley->Get(i).Play(&at, &velocity_);
            c.footstepSounds[i].Play(&at, &velocity_);
            footBits_ = (footBits_ | down) & ~lift;
        } else {
            footBits_ &= ~down;
        }
        footHeights_[i] = h;
    }
}

float EntityRollgard::GetNoiseRadius() const {
    // The loudest source wins rather than the sum. With the engine heard to 20, a landing foot to
    // 35 and a noiseFactor of 0.5, the radius is 17.5. A bad or negative product gives 0.
    float heard = engine_.GetMuteDistance();
    // The class value is clamped because it bounds the index into footstepSounds.
    const int legs = std::clamp(class_->legCount, 0, RollgardClassValues::kMaxLegs);
    for (int i = 0; i < legs; ++i)
        if ((footBits_ & (1u << i)) != 0) heard = std::max(heard, class_->footstepSounds[i].GetMuteDistance());
    const float r = heard * class_->noiseFactor;
    return std::isfinite(r) && r > 0.0f ? r : 0.0f;
}

// ---- The ground under the feet ----

void EntityRollgard::SampleGround(float dt) {
    const float angle = GetLegAngle();
    const float s = std::sin(angle), c = std::cos(angle);
    // Three points form a triangle around the legs' heading, at height 1 in the body's frame. With
    // a leg angle of 0 they are (0, 1, -0.9142), (-0.7071, 1, 0.5) and (0.7071, 1, 0.5): one
    // behind, two ahead at the sides.
    const Vector3 local[3] = {Vector3(-0.9142f * s, 1.0f, -0.9142f * c),
                              Vector3(0.5f * s - 0.7071f * c, 1.0f, 0.5f * c + 0.7071f * s),
                              Vector3(0.5f * s + 0.7071f * c, 1.0f, 0.5f * c - 0.7071f * s)};
    Vector3 p[3];
    GameObject* self = this;
    for (int i = 0; i < 3; ++i) {
        Vector3 world;
        TransformPoint(&world, GetMatrix(), local[i]);
        const float hit = CollisionRayCast(world, Vector3(0, -1, 0), 2.0f, nullptr, nullptr, &self, 1, 152, false);
        // The ray is 2 long and starts at height 1, so its hit fraction becomes a height of 1 - 2
        // * hit: 0.5 is level with the body's origin, and 1 is one unit below it.
        p[i] = Vector3(local[i].x, 1.0f - 2.0f * std::clamp(Finite(hit), 0.0f, 1.0f), local[i].z);
    }
    Vector3 n;
    const Vector3 a = p[1] - p[0], b = p[2] - p[0];
    D3DXVec3Cross(&n, &a, &b);
    // The normal is made to point up, whichever way round the three points were wound.
    if (n.y < 0.0f) n = -n;
    const float length = std::sqrt(Dot(n, n));
    // Written as a negated test so that NaN fails it too. Points that span no area leave the old
    // normal in place.
    if (!(length > 1e-6f) || !std::isfinite(length)) return;
    n = n * (1.0f / length);
    Vector3 cross;
    D3DXVec3Cross(&cross, &n, &groundNormal_);
    // For two unit normals the length of the cross product is the sine of the angle between them,
    // so w measures how far the new normal is from the old.
    const float w = std::sqrt(Dot(cross, cross));
    const float k = 5.0f * Finite(dt);
    Vector3 next = n;
    // A small difference is taken over at once, a larger one is eased in. With dt 0.02, k is 0.1:
    // at w = 0.05 the new normal is used as it is, while at w = 0.3 it gets a weight of 0.03
    // against 0.97 for the old one.
    if (!(k > w)) {
        next = groundNormal_ * (1.0f - w * k) + n * (w * k);
        const float l = std::sqrt(Dot(next, next));
        if (!(l > 1e-6f)) return;
        next = next * (1.0f / l);
    }
    if (IsFinite(next)) groundNormal_ = next;
}

// ---- The pose ----

void EntityRollgard::SetUpPose() {
    // Without a skeleton posed_ stays false, and the sampling, pose and footstep code all fall
    // back on that flag. The matrices are computed once from the bind pose before their bones are
    // registered, so that lookups have something valid before the first animation.
    const AnimSkeleton* skeleton = class_->GetSkeleton();
    posed_ = skeleton != nullptr && matrices_.Bind(skeleton, &pose_);
    if (posed_) {
        pose_.SetMatrices(&matrices_);
        pose_.SetBindPose();
        channel_.SetTarget(&matrices_);
        matrices_.Compute(Matrix4::Identity());
        bones_.AddBones(matrices_);
    }
    if (const GameModel* model = GetGeometry(); model != nullptr && model->firstModel != nullptr)
        model->firstModel->CollectBoneMatrices(bones_);
    PlayStateAnimation();
}

void EntityRollgard::PlayStateAnimation() {
    // shownState_ is updated even when the state has no animation. The channel then keeps the one
    // it had, and the lookup isn't repeated on each call.
    if (!posed_ || shownState_ == state_) return;
    shownState_ = state_;
    if (const Animation* a = class_->GetStateAnimation(state_)) channel_.Play(a, 30.0f);
}

void EntityRollgard::SampleAnimation() {
    PlayStateAnimation();
    // UpdateFootsteps and UpdatePose may both ask for the same frame in one update; the second
    // request costs nothing because of this test.
    if (sampledFrame_ == animationFrame_ && sampledState_ == shownState_) return;   // the keys hold that frame
    if (channel_.GetAnimation() != nullptr) channel_.SetFrame(animationFrame_);
    pose_.SampleChannel(channel_, true);
    sampledFrame_ = animationFrame_;
    sampledState_ = shownState_;
}

void EntityRollgard::UpdatePose() {
    // Works in three stages: sample the keys, turn some of them for the roll or the ground, then
    // compute the matrices. A change to a key has no effect on the bones until that last call.
    if (!posed_) return;
    SampleAnimation();
    // Without this a robot standing on one frame would skip the next sampling and have the same
    // turns added again on every draw.
    sampledState_ = -1;   // the turns below change the keys
    const EntityRollgardClass& c = *class_;
    rollCentre_ = Vector3(0, 0, 0);
    Matrix4 frame = Matrix4::Identity();
    if (state_ == kRoll) {
        const int32_t root = c.GetRootBone();
        if (root >= 0 && root < BonePose32::kMaxJoints) {
            // Rolled up, the root turns about the ball's centre by the roll, then the lean. The first joint
            // takes no translation of its own: its offset moves the whole skeleton.
            const Quaternion roll(rollX_, 0.0f, 0.0f, rollW_), lean(0.0f, 0.0f, leanZ_, leanW_);
            BoneKey& key = pose_.keys[root];
            Quaternion turn;
            // The left factor is applied first, so swapping the operands would lean the ball
            // before rolling it and tip its rolling axis.
            D3DXQuaternionMultiply(&turn, &roll, &lean);
            Quaternion rotation;
            D3DXQuaternionMultiply(&rotation, &key.rotation, &turn);
            key.rotation = rotation;
            const Vector3 centre(0.0f, c.GetBallRadius(), 0.0f);
            const Vector3 origin = root > 0 ? key.position : Vector3(0, 0, 0);
            Matrix4 r;
            D3DXMatrixRotationQuaternion(&r, &turn);
            Vector3 v = origin - centre, turned;
            D3DXVec3TransformNormal(&turned, &v, &r);
            // This is the shift that keeps the ball's centre in place while the root turns. With
            // the root at the origin, a radius of 1 and half a turn of roll, the root must move up
            // by 2.
            rollCentre_ = centre + turned - origin;
            if (root > 0) key.position = origin + rollCentre_;
            else frame.Row(3) = rollCentre_;
        }
    } else {
        // The legs follow the ground: its normal in the frame of the legs, a third of each tilt and of the legs'
        // yaw taken off the tilt bones, the yaw off the counter bones.
        const float phi = std::atan2(legSin_, legCos_);
        const Matrix4& m = GetMatrix();
        // The dots bring the normal into the body's axes; the next step turns it by the leg angle,
        // so that a slope rising along the legs' heading tilts about X only.
        const Vector3 body(Dot(groundNormal_, m.Row(0)), Dot(groundNormal_, m.Row(1)), Dot(groundNormal_, m.Row(2)));
        const float legAngle = GetLegAngle(), cl = std::cos(legAngle), sl = std::sin(legAngle);
        const Vector3 n(body.x * cl - body.z * sl, body.y, body.x * sl + body.z * cl);
        // Flat ground, with n = (0, 1, 0), gives no tilt on either axis. The factor 3 on the yaw
        // cancels the division below: for phi = 0.1 each tilt bone turns by -0.1 and each counter
        // bone by -0.3.
        const float tiltX = std::atan2(n.z, n.y), tiltZ = -std::atan2(n.x, n.y), yaw = 3.0f * phi;
        Quaternion combined(0, 0, 0, 1);
        const std::pair<Vector3, float> parts[3] = {{Vector3(1, 0, 0), tiltX}, {Vector3(0, 0, 1), tiltZ}, {Vector3(0, 1, 0), yaw}};
        // The limit is held against the whole angle, not the third: a tilt of 0.03 is left alone,
        // while 0.06 turns each tilt bone by -0.02.
        for (const auto& [axis, angle] : parts)
            if (std::isfinite(angle) && std::fabs(angle) > kTiltLimit) {
                const Quaternion q = AxisRotation(axis, -angle / 3.0f);
                Quaternion out;
                D3DXQuaternionMultiply(&out, &combined, &q);
                combined = out;
            }
        for (int32_t which : {EntityRollgardClass::kBoneTilt0, EntityRollgardClass::kBoneTilt1, EntityRollgardClass::kBoneTilt2}) {
            // A model may lack a bone. An index below zero or past the joint table is skipped, and
            // the other bones still turn.
            const int32_t j = c.GetBone(which);
            if (j < 0 || j >= BonePose32::kMaxJoints) continue;
            Quaternion out;
            D3DXQuaternionMultiply(&out, &pose_.keys[j].rotation, &combined);
            pose_.keys[j].rotation = out;
        }
        const Quaternion counter = AxisRotation(Vector3(0, 1, 0), std::isfinite(yaw) ? -yaw : 0.0f);
        for (int32_t which : {EntityRollgardClass::kBoneCounter0, EntityRollgardClass::kBoneCounter1}) {
            const int32_t j = c.GetBone(which);
            if (j < 0 || j >= BonePose32::kMaxJoints) continue;
            Quaternion out;
            D3DXQuaternionMultiply(&out, &pose_.keys[j].rotation, &counter);
            pose_.keys[j].rotation = out;
        }
    }
    // `frame` is the identity except for a rolling root at joint 0, whose offset it carries.
    matrices_.Compute(frame);
}

// ---- Death smoke and the final effect ----

void EntityRollgard::UpdateDeathDisplay(float dt) {
    // Runs only between the loss of life and the kDead state, and only where effects are shown.
    if (IsAlive() || state_ == kDead || !NetShowsEffects()) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    const EntityRollgardClass& c = *class_;
    if (c.noDeathSmoke == 0) {
        deathSmokeTimer_ += dt;
        if (deathSmokeTimer_ >= kDeathSmokeInterval) {
            // Set to zero rather than reduced by the interval, so a long frame gives one puff and
            // not a burst to catch up.
            deathSmokeTimer_ = 0.0f;
            AttachEffectAtRandomBody(this, OvEffectClass::Find(kDeathSmoke[RandomNext() % 3u]));
        }
    }
    deathTimer_ += dt;
    if (!finalEffectPlaced_ && deathTimer_ > c.deathEffectDelay && c.deathEffect != 0) {
        // Marked before the lookup, so an effect that can't be found or created isn't tried again
        // on each update.
        finalEffectPlaced_ = true;
        if (OvEffectClass* effect = OvEffectClass::Find(c.deathEffect))
            if (OvEffectObject* e = effect->CreateInstance()) {
                Matrix4 at = GetMatrix();
                // Only the position row is replaced: the effect keeps the body's orientation and
                // stands at the class offset from it.
                TransformPoint(&at.Row(3), GetMatrix(), c.deathEffectOffset);
                e->PlaceAtPoint(&at, false);
            }
    }
}

// ---- What a client replays ----

void EntityRollgard::ReplayNetDisplay() {
    const int32_t slot = GetInterpolationSlot();
    // Everywhere but on a client with an interpolation slot, the values simulated here stay as
    // they are.
    if (!IsMultiplayerClient() || slot < 0) return;
    if (state_ == kFold || state_ == kRoll) {
        float older = GetPreviousInterpolatedValue(slot, 2), newer = GetLatestValue2(slot);
        // Brings the two angles within half a turn, so that the blend takes the short way. From
        // 3.0 to -3.0, newer becomes 3.283 and the ball turns by 0.283 instead of back by 6.
        if (newer - older > kPi) newer -= 2.0f * kPi;
        else if (older - newer > kPi) newer += 2.0f * kPi;
        const float t = std::clamp(Finite(GetNetTickFraction()), 0.0f, 1.0f);
        const float angle = older + (newer - older) * t;
        if (std::isfinite(angle)) {
            // The angle goes straight into the quaternion pair, so it is half the ball's turn.
            rollW_ = std::cos(angle);
            rollX_ = std::sin(angle);
        }
        return;
    }
    const Animation* a = class_->GetStateAnimation(state_);
    // The length of the segment in frames, at which the replayed frame wraps: 1.2 seconds give 36.
    // With no animation it is 0 and the frame is left alone.
    const float period = a != nullptr ? class_->GetStateDuration(state_) * 30.0f : 0.0f;
    if (period > 0.0f) {
        const float frame = GetInterpolatedWrappedValue(slot, 0, period, direction_ == kBackwards ? -1.0f : 1.0f, nullptr);
        if (std::isfinite(frame)) animationFrame_ = frame;
    }
    const float shown = GetInterpolatedValue(slot, 1);
    // The state arrives as a float and is rounded to the nearest whole number. A value that isn't
    // finite keeps the current state, and one outside the list is dropped below.
    const int32_t s = std::isfinite(shown) ? static_cast<int32_t>(std::lround(shown)) : state_;
    if (s >= 0 && s < kStateCount && s != state_) {
        state_ = s;
        PlayStateAnimation();
    }
}

// ---- The draw ----

void EntityRollgard::Render(int level, float alpha, uint32_t passFlags) {
    if (destroyed_ || level < 0) return;
    // WalkContact raises groundContact_ and this draw consumes it, so the three rays are cast once
    // per contact update, however many passes draw the robot.
    if (groundContact_ && state_ != kRoll) SampleGround(GetFrameStep());
    groundContact_ = false;
    const float a = alpha <= 0.0f ? 0.0f : (alpha >= 1.0f ? 255.0f : alpha * 255.0f);
    // Alpha goes in the top byte over white: 0.5 becomes 127 and the colour 0x7FFFFFFF.
    const uint32_t colour = 0x00FFFFFFu | (static_cast<uint32_t>(a) << 24);
    Matrix4 world = GetMatrix();
    if (IsMultiplayerClient() && GetInterpolationSlot() >= 0) GetInterpolatedMatrix(GetInterpolationSlot(), &world);
    const bool ball = state_ == kFold || state_ == kRoll;
    if (level == GameModel::kLowDetail || !posed_) {
        // The rigid path needs no bones. It takes the ball model when folded or rolling, else the
        // walking model, and falls back on the general geometry if the class has neither.
        const GameModel* geometry = ball && class_->ballModel != nullptr ? class_->ballModel : class_->walkModel;
        if (geometry == nullptr) geometry = GetGeometry();
        RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
        if (model == nullptr) return;
        Matrix4 drawn = world;
        if (ball) {
            // The ball turns by the roll and the lean about its centre at the ball's radius.
            const Quaternion roll(rollX_, 0.0f, 0.0f, rollW_), lean(0.0f, 0.0f, leanZ_, leanW_);
            Quaternion turn;
            D3DXQuaternionMultiply(&turn, &roll, &lean);
            Matrix4 spin, lift, drop, turned;
            D3DXMatrixRotationQuaternion(&spin, &turn);
            D3DXMatrixTranslation(&lift, 0.0f, class_->ballRadius, 0.0f);
            D3DXMatrixTranslation(&drop, 0.0f, -class_->ballRadius, 0.0f);
            // Matrices apply from left to right: down by the radius, turn, back up, then into the
            // world. Without the two shifts the ball would swing about the point where it touches
            // the ground.
            D3DXMatrixMultiply(&turned, &drop, &spin);
            D3DXMatrixMultiply(&turned, &turned, &lift);
            D3DXMatrixMultiply(&drawn, &turned, &world);
        }
        model->Render(&drawn, nullptr, colour, passFlags, nullptr);
    } else {
        // Must come before UpdatePose, which reads the frame, state and roll that this call
        // writes.
        ReplayNetDisplay();
        UpdatePose();
        Matrix4 inverse;
        D3DXMatrixInverse(&inverse, nullptr, &GetMatrix());
        // The aimers come after UpdatePose, which rebuilds the skeleton's matrices, and before the
        // draw that reads the bones.
        for (Aimer* aimer : aimers_)
            if (aimer != nullptr) aimer->UpdateNodeMatrices(inverse, &bones_, false);
        const GameModel* geometry = GetGeometry();
        RedModel* model = geometry != nullptr ? geometry->firstModel : nullptr;
        if (model == nullptr) return;
        // The pool flag is raised for the shadow call alone and taken off again before the model
        // is drawn.
        uint32_t flags = passFlags | kModelWorldInPool;
        ComputeObjectShadow(this, geometry, 0, &flags, nullptr);
        flags &= ~kModelWorldInPool;
        model->Render(&world, &bones_, colour, flags, nullptr);
        if ((flags & 0x200000u) == 0) RenderModelReflection(model, world, &bones_, colour, flags);
    }
    // A carried flag at its bone.
    if (Character* ch = GetCharacter(); ch != nullptr && ch->GetCarriedFlag() != nullptr)
        for (int i = 0; i < FlagItem::GetCount(); ++i)
            if (FlagItem* flag = FlagItem::Get(i); flag != nullptr && flag->GetCarrier() == ch) {
                const Matrix4* bone = bones_.Find(flag->GetCarrierBone());
                Matrix4 at = world;
                // The bone is in model space and needs the world matrix after it. Without the bone
                // the flag takes the robot's own orientation at the class's carry point.
                if (bone != nullptr) at = *bone * world;
                else TransformPoint(&at.Row(3), world, class_->carryPoint);
                flag->Render(at, alpha, passFlags);
            }
}

// ---- Cameras and view ----

Weapon* EntityRollgard::GetFirstChannelWeapon() const {
    // Gives null when no weapon is active or the index is out of range, so every caller must test
    // the result.
    return activeWeapon_[0] >= 0 && activeWeapon_[0] < kMaxWeapons ? weapons_[activeWeapon_[0]] : nullptr;
}

bool EntityRollgard::IsFirstPerson() const {
    if (!IsAlive()) return false;
    const Weapon* w = GetFirstChannelWeapon();
    // A weapon that zooms in first person overrides the player's own choice of view for as long as
    // the zoom lasts.
    if (zoomed_ && w != nullptr && w->ZoomsInFirstPerson()) return true;
    return IsPlayerControlled() && IsFirstPersonView(GetPlayerIndex());
}

CameraSettings* EntityRollgard::GetCameraSettings() {
    // The ball's settings win over the zoom's, and the zoom's over the normal ones.
    return &class_->aimSettings[state_ == kFold || state_ == kRoll ? 2 : (zoomed_ ? 1 : 0)];
}

void EntityRollgard::ComputeViewMatrix(Matrix4* out) {
    if (out == nullptr) return;
    const Vector3 aim = GetAimDirection();
    // An aim that is not finite or is much shorter than a unit vector can't give a frame, so the
    // body's forward row stands in for it.
    const Vector3 forward = IsFinite(aim) && Dot(aim, aim) > 0.5f ? aim : GetMatrix().Row(2);
    Vector3 eye;
    TransformPoint(&eye, GetMatrix(), class_->aimSettings[0].eyeOffset);
    MakeFrameFromForward(out, forward, GetMatrix().Row(1), eye);
}

void EntityRollgard::ComputeCameraMatrix(Matrix4* out, int32_t, float dt) {
    if (out == nullptr) return;
    if (IsFirstPerson()) {
        ComputeViewMatrix(out);
        // The view matrix is handed on only for a local player and only while not zoomed, the same
        // condition under which UpdateView places the first-person model.
        if (const int32_t slot = GetLocalViewSlot(); slot >= 0 && !zoomed_) SetFirstPersonViewMatrix(slot, *out);
        return;
    }
    const CameraSettings& settings = *GetCameraSettings();
    const Vector3 aim = GetAimDirection();
    UpdateChaseCamera(settings, this, out, GetMatrix(), IsFinite(aim) ? aim : GetMatrix().Row(2), dt, 1.0f, 1.0f, this);
}

void EntityRollgard::UpdateView(float) {
    if (!IsFirstPerson() || zoomed_) return;
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0) {
        Matrix4 eye;
        ComputeViewMatrix(&eye);
        SetFirstPersonModelMatrix(slot, eye);
    }
}

void EntityRollgard::UpdateViewInputs(float dt) {
    if (!IsPlayerControlled() || !IsAlive()) return;
    // Modes 1 and 2 of the class lock the view, so the button does nothing for them.
    if (ButtonPressed(GetInput(kInputSlot6)) && !IsViewToggleBlocked() && class_->firstPersonMode != 1 &&
        class_->firstPersonMode != 2 && GetView() != nullptr)
        ToggleFirstPerson(GetPlayerIndex());
    Weapon* w = GetFirstChannelWeapon();
    // Folding up, losing the weapon or holding one that doesn't magnify ends the zoom here, so
    // zoomed_ never outlasts what it depends on.
    if (state_ == kFold || state_ == kRoll || w == nullptr || !(w->GetZoomFactor() > 1.0f)) {
        zoomed_ = false;
    } else {
        if (ButtonPressed(GetInput(kInputSlot5))) zoomed_ = w->ToggleZoom(zoomed_);
        // While zoomed, the forward axis drives the zoom of weapons that have a rate.
        if (zoomed_ && w->GetZoomRate() > 0.0f) w->UpdateZoom(Finite(GetForwardAxis()), dt);
    }
    if (const int32_t slot = GetLocalViewSlot(); slot >= 0 && IsFirstPerson())
        SetFirstPersonModel(slot, kFirstPersonVehicle, class_->firstPersonModel, this, 0);
}

void EntityRollgard::GetZoom(float* out) {
    if (out == nullptr) return;
    Weapon* w = GetFirstChannelWeapon();
    // 1 means no magnification, and it also replaces a value that isn't finite or positive.
    const float zoom = zoomed_ && w != nullptr ? w->GetZoom() : 1.0f;
    *out = std::isfinite(zoom) && zoom > 0.0f ? zoom : 1.0f;
}

void EntityRollgard::GetFieldOfView(float* out, float) {
    if (out == nullptr) return;
    float fov = ControllableClass::kDefaultFieldOfView;
    if (IsAlive()) fov = IsFirstPersonView(GetPlayerIndex()) ? class_->secondFieldOfView : class_->fieldOfView;
    *out = std::isfinite(fov) && fov > 0.0f ? fov : ControllableClass::kDefaultFieldOfView;
}

bool EntityRollgard::IsVisibleTo(int32_t playerIndex) {
    if (!IsAlive()) return true;
    // Looking through the weapon's own zoom, the driver doesn't see the robot around the camera;
    // other players still do.
    if (zoomed_ && playerIndex == GetPlayerIndex())
        if (Weapon* w = GetFirstChannelWeapon(); w != nullptr && w->ZoomsInFirstPerson()) return false;
    return Trackable::IsVisibleTo(playerIndex);
}
