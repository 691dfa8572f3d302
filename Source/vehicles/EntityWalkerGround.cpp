// The walker's ground contact after the collision pass: terrain probes ahead, ground following by its leg pairs
// (raise, pitch, roll), the body pose (tilt, pending turn, leg roots kept level), the aim and the seat weapons;
// footsteps and splashes; and how its collisions with units, terrain, vehicles and statics end.
#include <algorithm>
#include <cmath>

#include "Graphics/PC/RedModel.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Source/ai/AIUtil.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionContact.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/collision/ContactPlanes.h"
#include "Source/core/MissionSession.h"
#include "Source/effects/OvEffectClass.h"
#include "Source/effects/OvEffectObject.h"
#include "Source/effects/WaterEffect.h"
#include "Source/gamesound/FoleyFXWalker.h"
#include "Source/net/NetCollisionServices.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/objects/Character.h"
#include "Source/objects/GameModel.h"
#include "Source/objects/InterpolationSlots.h"
#include "Source/objects/PlayerView.h"
#include "Source/soldier/EntitySoldier.h"
#include "Source/vehicles/EntityCarrier.h"
#include "Source/vehicles/EntityFlyer.h"
#include "Source/vehicles/EntityHover.h"
#include "Source/vehicles/EntityWalker.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/WalkerBlend.h"
#include "Source/vehicles/WalkerLegPair.h"
#include "Source/weapons/Weapon.h"
#include "Source/world/TerrainHeightField.h"
#include "base/VectorMath.h"

namespace {

// Aim ray length, which also turns the fraction CollisionRayCast gives into a distance: 0.25 puts
// the aim point 128 units out.
constexpr float kAimRange = 512.0f;
constexpr uint32_t kAimRayMask = COLLISION_CLASS_UNIT | COLLISION_CLASS_VEHICLE | COLLISION_CLASS_STATIC |
                                 COLLISION_CLASS_TERRAIN;
// Used as it stands only while kJumping is set; FollowGround otherwise pulls down with three times
// as much, 29.4.
constexpr float kGravity = 9.8f;
constexpr uint32_t kBodyBone = 0x16E27226u;

// D3DX order: the result turns by a first, then by b. Multiply(key, tilt) therefore adds the tilt
// after the key's own rotation.
Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
    Quaternion out;
    D3DXQuaternionMultiply(&out, &a, &b);
    return out;
}

// Equals the inverse only for unit quaternions, which the tilt removal below relies on.
Quaternion Conjugate(const Quaternion& q) { return Quaternion(-q.x, -q.y, -q.z, q.w); }

// Takes the squared length, not the length, and approximates 1/sqrt(v) by two Newton steps from a
// guess of 1. It holds only near 1: v = 1.0025 gives 0.99875, then 0.998752.
float InverseLength(float v) {
    float w = (3.0f - v) * 0.5f;
    return (3.0f - w * v * w) * w * 0.5f;
}

}  // namespace

// ---- The physics step ----

bool EntityWalker::RecordNetPose(float dt) { return NetRecordPose(this, dt, 10.0f, 100.0f, nullptr); }

const Matrix4& EntityWalker::GetDisplayMatrix() const { return NetShownPose(this); }

bool EntityWalker::PhysicsStep(float dt) {
    if (NetSkipObjectUpdate(this, dt)) return true;
    PoseIfPending();
    // A NaN, infinite or negative step becomes 0: probes, pose and aim still run, but gravity adds
    // nothing.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    if (class_ == nullptr) return true;
    // A dying walker keeps stepping, without ground following, until its animation state reaches
    // kDead; from then on the step does nothing.
    if ((state_ & kDying) != 0 && states_.GetState() == WalkerAnimationStates::kDead) return true;
    const EntityWalkerClass& k = *class_;
    const float h = k.footProbeHeight;
    // Terrain probes ahead: a rise steeper than the legs can take pushes the walker back.
    if (h > 0.0f) {   // (the terrain answers no hit while none is loaded)
        const bool backward = states_.GetWalkDirection() == WalkerAnimationStates::kBackward;
        const Matrix4& m = GetMatrix();
        Vector3 from = GetPosition() + m.Row(1) * (0.85f * h);
        float length = h;
        // With two or more pairs the probes start at the pair that leads in the walking direction,
        // the last one when walking backward, and reach 30% further.
        if (legPairCount_ >= 2) {
            const WalkerLegPair* lead = backward ? legPairs_[legPairCount_ - 1] : legPairs_[0];
            from += m.Row(2) * lead->GetForwardOffset();
            length = h * 1.3f;
        }
        const float sign = backward ? -1.0f : 1.0f;
        for (float side : {0.7f, -0.7f}) {
            // Two level rays in walker space, ahead (or behind) and to either side. With h = 2.5
            // and two pairs the length is 3.25, so a ray goes 2.6 forward and 2.275 sideways.
            Vector3 ray = (m.Row(2) * (0.8f * sign) + m.Row(0) * (side * sign)) * length;
            const float u = TerrainRayCast(from, from + ray, 0.1f, 3.0f);
            if (std::isfinite(u) && u < 1.0f) {
                // u is the fraction of the ray before the hit, so the walker moves back by the
                // part beyond it: u = 0.75 moves it by a quarter of the ray. Both rays start from
                // the point taken before the loop while the push reads the current position, so
                // two hits add up and equal ones cancel sideways.
                const Vector3 back = GetPosition() - ray * (1.0f - u);
                if (IsFinite(back)) SetPosition(back);
            }
        }
    }
    if ((state_ & kDying) == 0) FollowGround(dt);
    ClearFootContacts();
    // The tilt is in the pose only while the matrices are computed. Left in, it would be
    // multiplied onto the same keys again at the next step and build up.
    ApplyBodyTilt();
    matrices_.Compute(Matrix4::Identity());
    RemoveBodyTilt();
    UpdateAim();
    k.UpdateSeatWeapons(this, &bones_, GetMatrix(), &velocity_, dt, 0.0f, 0.0f, 0.0f);
    if (Controllable* pilot = GetPilot()) pilot->UpdateWeapons(GetMatrix(), &velocity_, -1, false, 0.0f, 0.0f, 0.0f, dt);
    // The pose history takes this step first, so that the scene sphere goes with the pose drawn for it.
    const bool recorded = RecordNetPose(dt);
    UpdateSceneSphere(dt);
    // Only the host stores history, and only for an object with a slot. Value 0 is the body's play
    // time, values 1 and 2 those of the first two leg pairs; a missing blend stores 0 so that no
    // value stays stale.
    if (recorded && IsNetworkGame() && !IsMultiplayerClient() && GetInterpolationSlot() >= 0) {
        const int slot = GetInterpolationSlot();
        StoreInterpolatedMatrix(slot, &GetMatrix());
        StoreInterpolatedValue(body_ != nullptr ? body_->GetPlayTime() : 0.0f, slot, 0);
        for (int i = 0; i < 2; ++i) {
            WalkerBlend* leg = i < legPairCount_ ? legPairs_[i]->GetBlend() : nullptr;
            StoreInterpolatedValue(leg != nullptr ? leg->GetPlayTime() : 0.0f, slot, 1 + i);
        }
        const Vector3 aim = GetAimDirection();
        StoreInterpolatedVector(slot, &aim);
    }
    if (Controllable* pilot = GetPilot())
        if (GameObject* rider = pilot->GetEntity(); rider != nullptr && rider->IsKindOf(EntitySoldier::kTypeId)) {
            // Row-vector order: the seat's attachment is in walker space and is taken to the world
            // by the walker's matrix. Only the rider's scene centre is moved here.
            const Matrix4 seat = pilot->GetSeatAttachment() * GetMatrix();
            if (IsFinite(seat.Row(3))) rider->RedSceneObject::SetCenter(seat.Row(3));
        }
    return true;
}

void EntityWalker::UpdateSceneSphere(float dt) {
    // The sphere follows the drawn walker: a client's smoothed replica is drawn away from its collision bounds.
    Vector3 centre = GetBoundCenter();
    if (IsNetworkGame() && NetSmoothObject(this, dt)) centre += GetDisplayMatrix().Row(3) - GetPosition();
    float radius = GetBoundRadius();
    const GameModel* geometry = GetGeometry();
    const RedDirectionalLight* sun = GetShadowLight();
    if (geometry != nullptr && geometry->firstModel != nullptr && geometry->firstModel->HasStencilShadow() && sun != nullptr) {
        // The scene sphere takes in the shadow volume cast along the light.
        const Vector3& L = sun->direction_;
        // Moving the centre by v along a unit light direction and growing the radius by v keeps
        // the old sphere inside the new one. Light straight down with radius 4 gives v = 2 and
        // radius 6; at L.y = -0.5 or flatter v equals the radius, so the sphere at most doubles.
        const float v = L.y < -0.5f ? radius / (-2.0f * L.y) : radius;
        centre += L * v;
        radius += v;
    }
    // A bad value leaves the previous sphere in place.
    if (!IsFinite(centre) || !std::isfinite(radius)) return;
    RedSceneObject::SetCenter(centre);
    SetRadius(radius);
}

void EntityWalker::UpdateAim() {
    // Yaw and pitch of 0 give (0, 0, 1), the walker's forward axis; positive pitch looks up. The
    // vector has unit length, so multiplying it by a distance is exact.
    const float cy = std::cos(aimYaw_), sy = std::sin(aimYaw_), cp = std::cos(aimPitch_), sp = std::sin(aimPitch_);
    Vector3 direction;
    TransformDirection(&direction, Vector3(sy * cp, sp, cy * cp), GetMatrix());
    if (!IsFinite(direction)) direction = GetMatrix().Row(2);
    Vector3 eye;
    TransformPoint(&eye, GetMatrix(), class_->aimSettings.eyeOffset);
    Vector3 origin = eye;
    Vector3 target = eye + direction * kAimRange;
    if (PilotIsPlayer() && GetView() != nullptr) {
        // In the chase view the ray starts from an origin worked out for that camera; zoomed or in
        // first person it starts at the eye.
        if (!zoomed_ && !IsFirstPersonView(GetPlayerIndex()))
            class_->aimSettings.ComputeChaseAimOrigin(&origin, GetMatrix(), direction, class_->aimSettings.GetTilt() * 0.5f);
        GameObject* self = this;
        // The walker itself is excluded, since the origin may lie behind or inside its own bodies.
        const float reach = CollisionRayCast(origin, direction, kAimRange, nullptr, nullptr, &self, 1, kAimRayMask, false);
        target = origin + direction * (kAimRange * (std::isfinite(reach) ? reach : 1.0f));
    } else if (Weapon* w = fireGroup_[0] >= 0 ? weapons_[fireGroup_[0]] : nullptr) {
        if (GameObject* locked = w->GetLockedTarget()) {
            const Vector3 d = locked->GetPosition() - eye;
            const float distance = std::sqrt(Dot(d, d));
            if (std::isfinite(distance)) target = eye + direction * distance;
        }
    }
    SetAim(origin, direction);
    SetAimPoint(target);
}

// Probes the ground under every leg pair, then moves the body by what the pairs report. Two or
// more pairs give height, pitch and roll, a single pair gives height only, and without pairs the
// walker just falls until a contact sets kOnGround.
void EntityWalker::FollowGround(float dt) {
    const EntityWalkerClass& k = *class_;
    const CollisionModel* model = GetModel();
    float highest = -FLT_MAX, differences = 0.0f;
    for (int i = 0; i < legPairCount_; ++i) {
        WalkerLegPair* pair = legPairs_[i];
        // A foot whose body is missing or not finite is probed from the walker's origin.
        Vector3 feet[2] = {Vector3(0, 0, 0), Vector3(0, 0, 0)};
        for (int f = 0; f < 2; ++f) {
            if (model == nullptr || model->GetBody(pair->GetFootBody(f)) == nullptr) continue;
            Matrix4 m;
            model->GetBodyLocalMatrix(m, pair->GetFootBody(f), &bones_);
            if (IsFinite(m.Row(3))) feet[f] = m.Row(3);
        }
        // Must come before the reads of GetRaise and GetDifference, which the rest of this method
        // works from.
        pair->ProbeGround(bodyPitch_, GetMatrix(), feet[0], feet[1], k.footProbeHeight, k.followGround);
        highest = std::max(highest, pair->GetRaise());
        differences += pair->GetDifference();
        if (WalkerBlend* b = pair->GetBlend()) b->SetEvaluate(false);
    }
    const float g = ((state_ & kJumping) != 0 ? -kGravity : -29.400002f) * dt;
    auto raiseBy = [&](float r) {
        if (r == 0.0f || !std::isfinite(r)) return;
        const Vector3 p = GetPosition() + Vector3(0.0f, r, 0.0f);
        if (IsFinite(p)) SetPosition(p);
    };
    if (legPairCount_ >= 2) {
        // One pair that needs raising is enough to stop the fall, even if the others hang free.
        if (highest > 0.0f) {
            // Pitch moves by 1% of the height difference per step, whatever dt is: raises of 0.3
            // and 0.1 change it by -0.002. Only the first two pairs count here.
            const float change = legPairs_[1]->GetRaise() - legPairs_[0]->GetRaise();
            if (change != 0.0f) SetBodyPitch(bodyPitch_ + 0.01f * change);
            // The mean of the two raises, with a hanging pair counted as no lower than -0.1 so
            // that it can't drag the body down: 0.4 and -2 give 0.15.
            raiseBy((std::max(legPairs_[0]->GetRaise(), -0.1f) + std::max(legPairs_[1]->GetRaise(), -0.1f)) * 0.5f);
            state_ |= kOnGround;
            velocity_.y = 0.0f;
        } else {
            velocity_.y += g;
        }
        // Mean height difference between the feet of a pair. Against the leg spacing f it forms a
        // slope whose cosine and sine are fn and en.
        const float e = differences / static_cast<float>(legPairCount_);
        const float f = k.legPairSpacing;
        const float length = std::sqrt(f * f + e * e);
        if (k.followGround && std::fabs(e) > 0.0001f && length > 0.0f) {
            const float fn = f / length, en = e / length;
            const Rotor r = rollRotor_;
            // Sine of the angle from the current roll to the slope. The rotor goes 5% of it per
            // step: level, with f = 1 and e = 0.2, t is 0.196 and the new sine about 0.0098.
            const float t = r.c * en - r.s * fn;
            const float s = r.s + 0.05f * t * r.c, c = r.c - 0.05f * t * r.s;
            // For a unit rotor the squared length is at most 1.0025 here, well within the range of
            // InverseLength.
            const float w = InverseLength(c * c + s * s);
            Rotor next{c * w, s * w};
            // Sine and cosine are replaced together; clamping the sine alone would leave a rotor
            // that is no longer of unit length.
            if (next.s > kMaxPitch) next = Rotor{0.9553365f, kMaxPitch};
            else if (next.s < -kMaxPitch) next = Rotor{0.9553365f, -kMaxPitch};
            if (std::isfinite(next.c) && std::isfinite(next.s)) rollRotor_ = next;
        }
    } else if (legPairCount_ == 1) {
        const float r = legPairs_[0]->GetRaise();
        if (r >= 0.0f) {
            state_ |= kOnGround;
            velocity_.y = 0.0f;
            // Raises from 0 to 0.1 count as standing and move nothing, which keeps a single pair
            // from jittering; 0.25 lifts by 0.15.
            if (r - 0.1f > 0.0f) raiseBy(r - 0.1f);
        } else {
            velocity_.y += g;
        }
    } else if ((state_ & kOnGround) == 0) {
        // Without legs only contacts hold it up.
        velocity_.y += g;
    }
    if (!std::isfinite(velocity_.y)) velocity_.y = 0.0f;
    previousVelocity_ = Vector3(velocity_.x, 0.0f, velocity_.z);
}

// ---- The body pose ----

void EntityWalker::EvaluateAnimations() {
    if (matrices_.GetSkeleton() == nullptr) return;
    // The body animation goes into the pose first, and the leg pairs are applied on top of it.
    if (body_ != nullptr) body_->Apply(&pose_);
    for (int i = 0; i < legPairCount_; ++i) legPairs_[i]->Apply(&pose_);
}

void EntityWalker::ApplyBodyTilt() {
    const AnimSkeleton* skeleton = matrices_.GetSkeleton();
    if (skeleton == nullptr) return;
    // Goes into the leg root quaternion as sin p and cos p, so it is half the angle turned: 0.1
    // counter-rotates the leg roots by 0.2 radians.
    const float p = bodyPitch_;
    if (p != 0.0f)
        for (int i = 0; i < legPairCount_; ++i)
            for (int leg = 0; leg < 2; ++leg) legPairs_[i]->KeepFootLevel(&pose_, leg, Quaternion(-std::sin(p), 0, 0, std::cos(p)));
    pose_.keys[0].rotation = Multiply(pose_.keys[0].rotation, Quaternion(0, pendingTurn_.s, 0, pendingTurn_.c));
    const int body = skeleton->FindJoint(kBodyBone);
    // A skeleton without this joint still gets the turn and the level leg roots; RemoveBodyTilt
    // makes the same distinction.
    if (body < 0) return;
    if (p != 0.0f) pose_.keys[body].rotation = Multiply(pose_.keys[body].rotation, Quaternion(pitchRotor_.s, 0, 0, pitchRotor_.c));
    if (rollRotor_.c < 1.0f)
        pose_.keys[body].rotation = Multiply(pose_.keys[body].rotation, Quaternion(0, 0, rollRotor_.s, rollRotor_.c));
}

// Undoes ApplyBodyTilt by multiplying with the conjugates, last factor first: roll, then pitch.
// The pitch, both rotors and the pending turn are read again here, so they must not change between
// the two calls.
void EntityWalker::RemoveBodyTilt() {
    const AnimSkeleton* skeleton = matrices_.GetSkeleton();
    if (skeleton == nullptr) return;
    const int body = skeleton->FindJoint(kBodyBone);
    if (body >= 0) {
        if (rollRotor_.c < 1.0f)
            pose_.keys[body].rotation = Multiply(pose_.keys[body].rotation, Conjugate(Quaternion(0, 0, rollRotor_.s, rollRotor_.c)));
        if (bodyPitch_ != 0.0f)
            pose_.keys[body].rotation = Multiply(pose_.keys[body].rotation, Conjugate(Quaternion(pitchRotor_.s, 0, 0, pitchRotor_.c)));
    }
    pose_.keys[0].rotation = Multiply(pose_.keys[0].rotation, Conjugate(Quaternion(0, pendingTurn_.s, 0, pendingTurn_.c)));
    if (bodyPitch_ != 0.0f)
        for (int i = 0; i < legPairCount_; ++i)
            for (int leg = 0; leg < 2; ++leg) legPairs_[i]->RemoveFootLevel(&pose_, leg);
}

void EntityWalker::PoseSkeleton() {
    posePending_ = false;
    if (matrices_.GetSkeleton() == nullptr) return;
    // A pose that would give a non-finite matrix keeps the previous one.
    const int n = std::clamp(matrices_.GetJointCount(), 0, BonePose64::kMaxJoints);
    BoneKey keep[BonePose64::kMaxJoints];
    std::copy(pose_.keys, pose_.keys + n, keep);
    EvaluateAnimations();
    ApplyBodyTilt();
    matrices_.Compute(Matrix4::Identity());
    RemoveBodyTilt();
    bool finite = true;
    for (int j = 0; j < n && finite; ++j) finite = IsFiniteMatrix(matrices_.GetMatrix(j));
    if (finite) return;
    // The matrices are computed again from the restored keys, so that pose and matrices agree.
    std::copy(keep, keep + n, pose_.keys);
    ApplyBodyTilt();
    matrices_.Compute(Matrix4::Identity());
    RemoveBodyTilt();
}

void EntityWalker::ClearFootContacts() {
    for (int i = 0; i < legPairCount_; ++i) legPairs_[i]->ClearContactFlags();
}

// ---- Footsteps ----

void EntityWalker::DetectFootsteps() {
    const EntityWalkerClass& k = *class_;
    const CollisionModel* model = GetModel();
    if (model == nullptr) return;
    const int feet = std::min(k.footCount, kMaxFeet);
    // Foot heights are measured from the walker's origin, so climbing or falling as a whole
    // doesn't count as foot movement.
    const float originY = GetPosition().y;
    const Vector3 velocity = velocity_;
    for (int i = 0; i < feet; ++i) {
        const int32_t bodyIndex = k.feet[i];
        const CollisionBody* body = model->GetBody(bodyIndex);
        if (body == nullptr) continue;
        Matrix4 m;
        model->GetBodyWorldMatrix(m, bodyIndex, GetMatrix(), &bones_);
        // Lowest point of the foot: its centre moved down the body's own up axis by the bounding
        // radius.
        const Vector3 lowest = m.Row(3) - m.Row(1) * body->GetBoundRadius();
        if (!IsFinite(lowest)) continue;
        const float h = lowest.y - originY;
        // Four bits per foot, eight apart: foot 2 uses bits 2, 10, 18 and 26.
        const uint32_t footBit = 1u << i, liftBit = 1u << (i + 8), landBit = 1u << (i + 16), hystBit = 1u << (i + 24);
        const float last = footHeight_[i];
        bool step = false;
        if (k.hysteresisFeet) {
            if ((footStates_ & hystBit) != 0) {
                // A drop of more than 0.1 in one update arms the foot, and the first slower update
                // after it is the step. Heights 0.9, 0.7, 0.68 arm at 0.7 and step at 0.68.
                if (h < last - 0.1f) footStates_ &= ~hystBit;
            } else if (h >= last - 0.1f) {
                step = true;
                footStates_ |= hystBit;
            }
        } else {
            // The step is the moment the foot sinks through a mark just above its lowest height so
            // far. Lowest 0.1 and margin 0.15 give 0.25: going from 0.3 to 0.2 steps, from 0.2 to
            // 0.15 doesn't.
            const float mark = footLowest_[i] + k.footStepMargin;
            step = h < last && h < mark && last > mark;
        }
        footLowest_[i] = std::min(footLowest_[i], h);
        // Sounds once per rise; the bit is cleared as soon as the foot stops rising.
        if (h > last && h > k.liftOffHeight && (footStates_ & liftBit) == 0) {
            k.liftOffSound.Play(&lowest, &velocity);
            footStates_ |= liftBit;
        } else if (!(h > last)) {
            footStates_ &= ~liftBit;
        }
        // Compared in whole tenths so that tiny movements don't count as falling: 0.58 to 0.52 is
        // no drop, 0.52 to 0.48 is one.
        if (static_cast<int>(10.0f * h) >= static_cast<int>(10.0f * last)) {
            footStates_ &= ~landBit;
        } else if (h < k.landingHeight && (footStates_ & landBit) == 0) {
            k.WalkerClassValues::landingSound.Play(&lowest, &velocity);
            footStates_ |= landBit;
        }
        float water = 0.0f;
        const bool wet = GetWaterHeightAt(lowest, &water) && std::isfinite(water) &&
                         water > GetTerrainHeightRaw(lowest.x, lowest.z) && water > lowest.y;
        if (wet) {
            // The splash comes only when a dry foot gets wet. The bit is set even where effects
            // aren't shown.
            if ((splashBits_ & footBit) == 0 && NetShowsEffects()) WaterEffect::MakeSplash(k.splashKind, lowest);
            splashBits_ |= footBit;
        } else {
            splashBits_ &= ~footBit;
        }
        // Stored before the early continue, because the next update needs the last height of feet
        // that took no step too.
        footHeight_[i] = h;
        if (!step) {
            footStates_ &= ~footBit;
            continue;
        }
        if (const auto* fx = static_cast<const FoleyFXWalker*>(GetFoleyFX(FoleyFXWalker::kTypeId)))
            fx->Get(i % FoleyFXWalker::kEntries).Play(&lowest, &velocity);
        // Plays in addition to the foley sound. Feet beyond the sixth wrap round: foot 7 uses
        // sound 1.
        k.footSounds[i % WalkerClassValues::kFootSounds].Play(&lowest, &velocity);
        footStates_ |= footBit;
        if (k.footstepEffect != 0 && NetShowsEffects())
            if (OvEffectClass* effect = OvEffectClass::Find(k.footstepEffect))
                if (OvEffectObject* e = effect->CreateInstance()) {
                    Matrix4 at = Matrix4::Identity();
                    at.Row(3) = lowest;
                    e->PlaceAtPoint(&at, false);
                }
    }
}

// ---- Collisions ----

bool EntityWalker::OnCollision(CollisionContact& contact, CollisionObject* other, ContactPlanes* planes) {
    if (other == nullptr || class_ == nullptr) return CollisionObject::OnCollision(contact, other, planes);
    const EntityWalkerClass& k = *class_;
    GameObject* otherObject = other->AsGameObject();
    if (otherObject != nullptr && otherObject->IsKindOf(EntityCarrier::kTypeId)) return true;
    for (int i = 0; i < k.ignoredBodyCount && i < WalkerClassValues::kMaxIgnoredBodies; ++i)
        if (k.ignoredBodies[i] == contact.body) return true;
    const CollisionModel* model = GetModel();
    bool foot = false;
    const CollisionBody* touched = model != nullptr ? model->GetBody(contact.body) : nullptr;
    for (int i = 0; i < k.footCount && i < WalkerClassValues::kMaxFeet && !foot; ++i) {
        if (k.feet[i] == contact.body) foot = true;
        const CollisionBody* f = model != nullptr ? model->GetBody(k.feet[i]) : nullptr;
        // Another body on the same bone as a listed foot counts as that foot. Bodies with bone
        // hash 0 are left out, or they would all match each other.
        if (f != nullptr && touched != nullptr && f->GetBoneHash() != 0 && f->GetBoneHash() == touched->GetBoneHash()) foot = true;
    }
    const Vector3 n = contact.normal;
    const uint32_t kind = other->GetCollisionClass();
    Character* pilot = GetPilot() != nullptr ? GetPilot()->GetCharacter() : nullptr;
    switch (kind) {
    case COLLISION_CLASS_UNIT:
        // A foot coming down on a soldier crushes it.
        if (n.y > 0.9f && foot && otherObject != nullptr && otherObject->IsKindOf(EntitySoldier::kTypeId) &&
            otherObject->IsAlive() && !IsMultiplayerClient()) {
            const DamageOwner owner(pilot, this, GetTeam(), class_, nullptr);
            otherObject->Kill(&owner, false);
        }
        break;
    case COLLISION_CLASS_TERRAIN: {
        bool legs = false;
        // The call stands left of the ||, so every pair gets to mark its contact; the other way
        // round the first match would skip the rest.
        for (int i = 0; i < legPairCount_; ++i) legs = legPairs_[i]->MarkFootContact(contact.body) || legs;
        if (legs) {
            // Legs on terrain add a plane facing straight up, whatever the contact normal, and
            // skip the base handling; FollowGround sets the height.
            if (planes != nullptr) planes->Add(Vector3(0.0f, 1.0f, 0.0f));
            return true;
        }
        state_ |= kOnGround;
        velocity_.y = 0.0f;
        break;
    }
    case COLLISION_CLASS_VEHICLE: {
        if (otherObject != nullptr && IsWalkerBlocking(this, otherObject)) holdTime_ = GetMissionTime();
        const Vector3 otherVelocity = otherObject != nullptr ? otherObject->GetVelocity() : Vector3(0, 0, 0);
        // Speed along the contact normal relative to the other object; negative means they are
        // closing.
        const float w = Dot(velocity_ - otherVelocity, n);
        if (n.y > 0.7071f) state_ |= kOnGround;
        if (std::isfinite(w) && w < 0.0f) {
            const float U = Dot(n, GetMatrix().Row(1)), F = Dot(n, GetMatrix().Row(2));
            // The impact speed tolerated depends on the side hit. The defaults give 10 for a
            // normal along the walker's up axis, 7.5 from the side and 5 for a normal pointing
            // down.
            const float G = k.impactThreshold[0] + k.impactThreshold[1] * U + k.impactThreshold[2] * F;
            PlayImpactSound(GetPosition(), velocity_);
            PlayCollisionSound(class_, GetPosition(), velocity_);
            // Hovers and other walkers make the sounds but cause no damage.
            const bool spared = otherObject != nullptr &&
                                (otherObject->IsKindOf(EntityHover::kTypeId) || otherObject->IsKindOf(kTypeId));
            if (w < -G && !spared) {
                // Grows with the square of the excess speed: G = 10 and w = -12 give 4 times the
                // direction factor.
                float damage = (k.impactDamage[0] + k.impactDamage[1] * U + k.impactDamage[2] * F) * (G + w) * (G + w);
                if (otherObject != nullptr && otherObject->GetObjectClass() != nullptr)
                    damage *= otherObject->GetObjectClass()->GetCollisionDamageFactor();
                if (damage > 0.0f && std::isfinite(damage)) {
                    Character* driver = nullptr;
                    if (otherObject != nullptr)
                        if (const Controllable* c = otherObject->GetControllable()) driver = c->GetCharacter();
                    // The damage is credited to the other vehicle and its driver, if it has one.
                    DamageDesc desc(DamageOwner(driver, otherObject, otherObject != nullptr ? otherObject->GetTeam() : 0,
                                                otherObject != nullptr ? otherObject->GetObjectClass() : nullptr, nullptr),
                                    damage);
                    ApplyDamage(&desc, kDamageShieldAndHealth);
                }
            }
        }
        break;
    }
    case COLLISION_CLASS_STATIC: {
        if ((k.flags & WalkerClassValues::kFlagKillFlyers) != 0 && otherObject != nullptr &&
            otherObject->IsKindOf(EntityFlyer::kTypeId) && otherObject->IsAlive()) {
            const DamageOwner owner(pilot, this, GetTeam(), class_, nullptr);
            otherObject->Kill(&owner, false);
        }
        // A foot on a static surface stops the fall and isn't pushed, even on a steep one, but
        // only slopes below 45 degrees count as standing on the ground.
        if (foot && n.y >= 0.2f) {
            velocity_.y = 0.0f;
            if (n.y > 0.7071f) state_ |= kOnGround;
            return true;
        }
        const float x = contact.depth;
        const float l = std::sqrt(n.x * n.x + n.z * n.z);
        // Keeps a vertical normal or zero depth out of the divisions.
        if (l > 0.0001f && x > 0.0f) {
            const Vector3 across(n.x / l, 0.0f, n.z / l);
            // The first term is x / l, the level distance that clears depth x. For flatter
            // surfaces 2lx is smaller and limits the push: l = 0.5 and x = 0.1 give 0.1 instead of
            // 0.2. The two meet at 45 degrees.
            PushOut(std::min(x * x / (l * x), 2.0f * l * x), across, planes);
        }
        return true;
    }
    default: break;
    }
    return CollisionObject::OnCollision(contact, other, planes);
}

void EntityWalker::OnContactHook(int32_t bodyIndex, float value) {
    for (int i = 0; i < legPairCount_; ++i) {
        // A result of 2 or more means the body is no foot of this pair. The value is read back
        // from the pair and stored at two entries per pair: pair 1, foot 1 goes to entry 3.
        const int foot = legPairs_[i]->SetContactValue(bodyIndex, value);
        if (foot < 2 && 2 * i + foot < kMaxFeet) footValues_[2 * i + foot] = legPairs_[i]->GetContactValue(foot);
    }
}
