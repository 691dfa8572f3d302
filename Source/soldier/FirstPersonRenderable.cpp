/*
 * Chooses a first-person arms clip from the owner's weapon and action, poses it, and draws the
 * arms with the weapon; the cockpit modes place a model near the eye instead. A frame runs set-up,
 * BuildMatrices, then Render, and each step reads members left by the one before: set-up picks the
 * clip and mode_, BuildMatrices advances the clip and fills the two matrices, and Render draws
 * with them. blend_ ties the first two together, since set-up raises it and BuildMatrices lets it
 * run down. Once the owner's object is gone GetOwner gives null, and the code falls back to no
 * weapon and zero speed.
 */
#include "Source/soldier/FirstPersonRenderable.h"

#include <algorithm>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/SceneServices.h"
#include "Graphics/scene/StencilShadows.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/control/CameraServices.h"
#include "Source/objects/Controllable.h"
#include "Source/objects/ControllableClass.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/FirstPersonModels.h"
#include "Source/soldier/SoldierAnimationServices.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/weapons/Weapon.h"
#include "Source/weapons/WeaponClass.h"
#include "Source/weapons/WeaponGrenade.h"
#include "base/NameHash.h"

namespace {

constexpr uint32_t kArmsBone = 0x8629b159u;
constexpr uint32_t kRobotWeaponBone = 0x2b95ba99u;
// Fade units per second: blend_ falls from 1 to 0 at this rate, so a fade lasts a third of a
// second.
constexpr float kBlendRate = 3.0f;
constexpr uint32_t kRayMask = 0x90u;

Quaternion RotationOf(const Matrix4& m) {
    Quaternion q;
    Matrix4 r = m;
    r.Row(3) = Vector3(0, 0, 0);
    D3DXQuaternionRotationMatrix(&q, &r);
    return q;
}

Matrix4 RotationAt(const Quaternion& q, const Vector3& at) {
    Matrix4 m;
    D3DXMatrixRotationQuaternion(&m, &q);
    m.Row(3) = at;
    return m;
}

bool IsLooping(int32_t action) {
    using R = FirstPersonRenderable;
    return action == R::kIdle || action == R::kRun || action == R::kCharge || action == R::kHandsDown;
}

}  // namespace

FirstPersonRenderable::FirstPersonRenderable(int32_t view, const AnimSkeleton* armsSkeleton)
    : Renderable(kLayer), view_(view) {
    if (armsSkeleton != nullptr && matrices_.Bind(armsSkeleton, &pose_)) {
        pose_.SetMatrices(&matrices_);
        channel_.SetTarget(&matrices_);
    }
}

FirstPersonRenderable::~FirstPersonRenderable() { channel_.Reset(); }

RenderLayerList* FirstPersonRenderable::Activate(uint32_t key) {
    if (!IsActive()) {
        Matrix4 eye = GetFirstPersonViewMatrix(view_);
        smoothed_ = RotationOf(eye);
        // This position means that no walker bone has been recorded yet; CockpitOffset compares
        // against the same three values, so they must match.
        previousWeaponBone_ = Vector3(-66.6f, 66.6f, -66.6f);
        weapon_ = nullptr;
        justActivated_ = true;
    }
    return Renderable::Activate(key);
}

void FirstPersonRenderable::SetOwner(Controllable* owner) {
    owner_ = owner;
    ownerBody_.Set(owner != nullptr ? owner->GetEntity() : nullptr);
}

Controllable* FirstPersonRenderable::GetOwner() const {
    return owner_ != nullptr && ownerBody_.Get() != nullptr ? owner_ : nullptr;
}

void FirstPersonRenderable::Deactivate() {
    SetOwner(nullptr);
    weapon_ = nullptr;
    Renderable::Deactivate();
}

float FirstPersonRenderable::OwnerSpeedSquared() const {
    const Controllable* owner = GetOwner();
    const GameObject* body = owner != nullptr ? owner->GetEntity() : nullptr;
    if (body == nullptr) return 0.0f;
    const Vector3& v = body->GetVelocity();
    return v.x * v.x + v.z * v.z;
}

// The weapon at index 1 counts while it is firing, otherwise the one at index 0. SetUpSoldier sees
// a switch between the two as a weapon change.
Weapon* FirstPersonRenderable::CurrentWeapon() const {
    Controllable* owner = GetOwner();
    if (owner == nullptr) return nullptr;
    Weapon* secondary = owner->GetWeapon(owner->GetWeaponIndex(1));
    if (secondary != nullptr) {
        const int32_t s = secondary->GetWeaponState();
        if (s == Weapon::kStateFiring || s == Weapon::kStateFiringSingle) return secondary;
    }
    return owner->GetWeapon(owner->GetWeaponIndex(0));
}

void FirstPersonRenderable::Play(int32_t animation, bool blend) {
    // Asking for the running action again does nothing, so set-up can call this each frame. To
    // restart the same clip a caller first sets animation_ to kNoAnimation.
    if (animation == animation_ && channel_.GetAnimation() != nullptr) return;
    animation_ = animation;
    // The table holds 11 entries per weapon kind, so kind 1 with kReload (5) reads entry 1 * 11 +
    // 5 = 16. No weapon borrows kind 2, because kind 4 would begin at 44, where the robot unit's
    // entries start.
    const int32_t kind = weaponKind_ == kNoWeaponKind ? 2 : weaponKind_;
    const Animation* a = GetFirstPersonArmsAnimation(kind * 11 + animation);
    if (a != nullptr) {
        channel_.looping = IsLooping(animation);
        channel_.Play(a, 30.0f);
    }
    blend_ = blend && IsActive() ? 1.0f : 0.0f;
}

void FirstPersonRenderable::PlayHandsDown() {
    holdTimer_ = holdLength_ = 0.0f;
    holdAnimation_ = kNoAnimation;
    animation_ = kNoAnimation;
    Play(kHandsDown, false);
}

void FirstPersonRenderable::DropShootAnimation() {
    if (animation_ == kShoot || animation_ == kShoot2) Play(kIdle, false);
}

int32_t FirstPersonRenderable::TakeAnimation() {
    const int32_t a = animation_;
    if (a == kShoot || a == kShoot2) animation_ = kIdle;
    return a;
}

void FirstPersonRenderable::SetUpSoldier(RedModel* model, Controllable* owner, int32_t argument) {
    model_ = model;
    SetOwner(owner);
    argument_ = argument;
    mode_ = 0;
    const float dt = GetFrameStep();
    Weapon* w = CurrentWeapon();
    int32_t kind = kNoWeaponKind;
    if (w != nullptr) {
        if (w->GetClass() != nullptr && w->GetClass()->IsKindOf(WeaponGrenadeClass::kTypeId)) kind = 3;
        else if (const int32_t base = GetBaseAnimationBank(w->GetAnimationBank()); base == 0 || base == 1) kind = base;
        else kind = 2;
    }
    const uint32_t shots = w != nullptr ? w->GetShotsMarked() : 0;
    // The counter belongs to one weapon, so a difference is a shot only if the weapon is
    // unchanged: going from one with 12 shots to one with 3 is none. lastShots_ is stored before
    // the early returns so that a shot is not seen twice.
    const bool fired = w != nullptr && w == weapon_ && shots != lastShots_;
    lastShots_ = shots;
    // A shoot animation plays out unless the weapon fires again.
    if ((animation_ == kShoot || animation_ == kShoot2) && !channel_.finished && !fired && w == weapon_) return;
    if (justActivated_) {
        justActivated_ = false;
        weapon_ = w;
        weaponKind_ = kind;
        // PlayHandsDown clears the hold, so the idle hold must be set after it. On the next calls
        // the arms fade from hands down to idle and stay there for up to a second.
        PlayHandsDown();
        holdAnimation_ = kIdle;
        holdLength_ = 1.0f;
        return;
    }
    if (w != weapon_) {
        weapon_ = w;
        weaponKind_ = kind;
        animation_ = kNoAnimation;
        Play(kHandsDown, true);
        // The value serves as a flag: until the hands-down fade has run out, later calls with the
        // same weapon stop at the test below. BuildMatrices lowers blend_, so without it the wait
        // would not end.
        pendingAnimation_ = kIdle;
        return;
    }
    if (pendingAnimation_ != kNoAnimation) {
        if (blend_ > 0.0f) return;
        pendingAnimation_ = kNoAnimation;
    }
    const int32_t state = w != nullptr ? w->GetWeaponState() : 0;
    if (fired && (state == Weapon::kStateFiring || state == Weapon::kStateFiringSingle)) {
        holdAnimation_ = kNoAnimation;
        if (w->GetClass() != nullptr && w->GetClass()->KeepsHandsDownWhenFiring()) {
            Play(kHandsDown, true);
            return;
        }
        // Clearing the record makes Play restart the clip, so a second shot begins it anew even
        // while the first still plays.
        animation_ = kNoAnimation;
        Play(state == Weapon::kStateFiringSingle ? kShoot2 : kShoot, false);
        return;
    }
    if (state == Weapon::kStateReloading) {
        Play(kReload, true);
        return;
    }
    if (holdAnimation_ != kNoAnimation && holdLength_ > 0.0f) {
        holdTimer_ += dt;
        if (holdTimer_ < holdLength_) {
            if (actionCode_ != 4) Play(holdAnimation_, true);
            return;
        }
        holdAnimation_ = kNoAnimation;
        holdTimer_ = holdLength_ = 0.0f;
    }
    const float speed2 = OwnerSpeedSquared();
    switch (actionCode_) {
        // Code 4 also arms the landing. While the code stays 4 the hold runs unseen and the jump
        // clip is kept; once it changes, the landing shows for the time left, so leaving after 0.2
        // s gives about 0.3 s of it.
        case 4:
            Play(kJump, true);
            holdAnimation_ = kJumpLand;
            holdLength_ = 0.5f;
            holdTimer_ = 0.0f;
            break;
        case 5: Play(kJump, true); break;
        case 8:
            Play(kFlail, true);
            holdAnimation_ = kHandsDown;
            holdLength_ = 1.0f;
            holdTimer_ = 0.0f;
            break;
        case 6:
        case 7: break;
        case 2:
            Play(speed2 >= 0.1f ? kHandsDown : kIdle, true);
            break;
        default: Play(speed2 < 0.1f ? kIdle : kRun, true); break;
    }
}

void FirstPersonRenderable::SetUpVehicle(RedModel* model, Controllable* owner, int32_t mode) {
    model_ = model;
    SetOwner(owner);
    mode_ = mode;
    if (mode != 2) return;
    Weapon* w = CurrentWeapon();
    weapon_ = w;
    const int32_t state = w != nullptr ? w->GetWeaponState() : 0;
    int32_t entry = 44;   // idle
    if (state == Weapon::kStateFiring || state == Weapon::kStateFiringSingle) entry = 46;
    else if (state == Weapon::kStateReloading) entry = 47;
    else if (OwnerSpeedSquared() > 0.01f) entry = 45;
    // Comparing the clip itself keeps a running one from restarting each frame. animation_ then
    // counts from 44, giving 0 to 3 in this mode's own order and not the Action values: 2 is
    // firing here, and BuildMatrices plays it at double rate.
    if (const Animation* a = GetFirstPersonArmsAnimation(entry); a != nullptr && a != channel_.GetAnimation()) {
        channel_.looping = entry != 46 && entry != 47;
        channel_.Play(a, 30.0f);
        animation_ = entry - 44;
    }
}

Vector3 FirstPersonRenderable::CockpitOffset() {
    Vector3 at(0.0f, -1.5f, -1.5f);
    const Controllable* owner = GetOwner();
    const GameObject* body = owner != nullptr ? owner->GetEntity() : nullptr;
    if (body == nullptr) return at;
    // A flyer's cockpit moves up and back toward the eye as it speeds up.
    if (body->GetObjectKind() == 2 && body->IsKindOf(EntityFlyer::kTypeId)) {
        const float t = static_cast<const EntityFlyer*>(body)->GetCockpitSpeedFraction();
        const Vector3 slow(0.0f, -1.5f, -1.7f), fast(0.0f, -1.4f, -1.0f);
        return slow + (fast - slow) * t;
    }
    // A walker's cockpit sways with a fifth of its eye bone's movement since the view was shown.
    if (body->GetObjectKind() == 3 && body->IsKindOf(EntityWalker::kTypeId)) {
        const Matrix4* bone = static_cast<const EntityWalker*>(body)->GetBoneMatrixTable().Find(EntityWalker::kEyeBone);
        if (bone == nullptr) return at;
        const Vector3 p = bone->Row(3);
        if (!std::isfinite(p.x + p.y + p.z)) return at;
        // The first usable bone position becomes the reference and is not moved afterwards, so a
        // shift of 0.5 from it moves the cockpit by 0.1.
        if (previousWeaponBone_ == Vector3(-66.6f, 66.6f, -66.6f)) previousWeaponBone_ = p;
        return at + (p - previousWeaponBone_) * 0.2f;
    }
    return at;
}

void FirstPersonRenderable::BuildMatrices(const Matrix4& eye, float dt) {
    if (!(dt >= 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    // The view rotation lags behind the eye's by the owner's view-lag rate k:
    // each frame it moves from the eye's toward the previous one by e^(-k dt).
    const Quaternion target = RotationOf(eye);
    const Controllable* owner = GetOwner();
    const ControllableClass* cls = owner != nullptr ? owner->GetControllableClass() : nullptr;
    const float k = cls != nullptr ? cls->GetViewLagRate() : 0.0f;
    if (k > 0.0f && std::isfinite(k) && dt > 0.0f) {
        // With k = 10 and a step of 0.1 s, e^-1 leaves about 37% of the lag. The copy keeps the
        // old rotation as input while smoothed_ receives the result.
        const Quaternion previous = smoothed_;
        D3DXQuaternionSlerp(&smoothed_, &target, &previous, std::exp(-k * dt));
    } else {
        smoothed_ = target;
    }
    const Matrix4 view = RotationAt(smoothed_, eye.Row(3));
    if (mode_ == 1 || mode_ == 3) {
        Matrix4 placement = Matrix4::Identity();
        placement.Row(3) = CockpitOffset();
        modelMatrix_ = placement * view;
        weaponMatrix_ = modelMatrix_;
        return;
    }
    if (channel_.GetAnimation() == nullptr) {
        modelMatrix_ = weaponMatrix_ = view;
        return;
    }
    // The run cycle follows the speed: at speed 10 the square is 100, 100 / 20 = 5, and the rate
    // is 1.25. Below a squared speed of 20 it stays at 0.25.
    float rate = 1.0f;
    if (mode_ == 2 && animation_ == 2) rate = 2.0f;
    else if (mode_ == 0 && animation_ == kRun) rate = 0.25f * std::max(1.0f, OwnerSpeedSquared() / 20.0f);
    channel_.Advance(dt * rate);
    if (blend_ > 0.0f) {
        // Squaring the weight makes the fade start slowly: with blend_ at 0.5 the new clip counts
        // for 0.25.
        const float k = 1.0f - blend_;
        pose_.BlendChannel(channel_, k * k);
        blend_ = std::max(0.0f, blend_ - kBlendRate * dt);
    } else {
        pose_.SampleChannel(channel_, true);
    }
    matrices_.Compute(Matrix4::Identity());
    bones_.Clear();
    bones_.AddBones(matrices_);
    const Matrix4* bone = bones_.Find(kArmsBone);
    const Matrix4 boneMatrix = bone != nullptr ? *bone : Matrix4::Identity();
    Matrix4 ry, rz;
    D3DXMatrixRotationY(&ry, mode_ == 2 ? 3.2f : 3.0f);
    D3DXMatrixRotationZ(&rz, mode_ == 2 ? 0.0f : 0.05f);
    Matrix4 placement = ry * rz;
    // The offset is written after the two turns are multiplied, so they do not rotate it. Vectors
    // are rows here, so placement applies first, then the bone, then the view.
    placement.Row(3) = mode_ == 2 ? Vector3(0.01f, 0.35f, 0.0f) : Vector3(0.0f, 0.35f, 0.05f);
    modelMatrix_ = placement * boneMatrix * view;
    weaponMatrix_ = modelMatrix_;
    if (mode_ == 2)
        if (const Matrix4* w = bones_.Find(kRobotWeaponBone)) weaponMatrix_ = placement * *w * view;
}

void FirstPersonRenderable::Render(uint32_t passFlags) {
    // Only the drawing view's, and not while it looks through the free camera.
    if (GetCurrentViewIndex() != view_ || model_ == nullptr || modelMissing_ || IsFreeCameraView(view_)) return;
    // The sun's light fades while the arms are in its shadow, and lights them
    // with the faded weight while they draw.
    int sunSlot = -1;
    float sunWeight = 0.0f;
    if (AreStencilShadowsEnabled())
        if (const RedDirectionalLight* sun = GetShadowLight()) {
            const Vector3 from = modelMatrix_.Row(3);
            const Vector3 toward = -sun->direction_;
            const bool blocked = CollisionRayBlocked(from, toward, 500.0f, nullptr, 0, kRayMask);
            // The weight moves half the remaining way per draw: in shadow 1 becomes 0.5, then
            // 0.25.
            lightFade_ += ((blocked ? 0.0f : 1.0f) - lightFade_) * 0.5f;
            for (int i = 0; i < 2 && sunSlot < 0; ++i)
                if (GetDefaultLight(i) == sun) sunSlot = i;
            if (sunSlot >= 0) {
                // The old weight is kept so that it can be put back after drawing. A slot of -1
                // means the sun is not one of the two default lights, and then no weight is
                // changed.
                sunWeight = GetDefaultLightWeight(sunSlot);
                SetDefaultLightWeight(sunSlot, lightFade_);
            }
        }
    BoneMatrixTable* bones = bones_.GetCount() > 0 ? &bones_ : nullptr;
    model_->Render(&modelMatrix_, bones, 0xFFFFFFFFu, passFlags, nullptr);
    ++draws_;
    // The owner test keeps weapon_, a plain pointer, from being used once the owner's object is
    // gone.
    if ((mode_ == 0 || mode_ == 2) && weapon_ != nullptr && GetOwner() != nullptr)
        weapon_->UpdateModel(weaponMatrix_, bones, true, passFlags, false);
    if (sunSlot >= 0) SetDefaultLightWeight(sunSlot, sunWeight);
}
