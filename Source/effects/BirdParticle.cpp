/*
 * Moves one bird through its states and draws it. An Init method sets the state and the matrix,
 * then Activate puts the bird in the scene and starts its loop sound; Update advances it until
 * Deactivate frees the slot. A walking bird that finds a unit near flees, and then restarts itself
 * through InitTakeOff. Update adds to unseen_ and Render clears it, so fly-by and ground birds end
 * once they have gone undrawn for long enough.
 */
#include "Source/effects/BirdParticle.h"

#include <cmath>

#include "Source/collision/CollisionQueries.h"
#include "Source/collision/CollisionTerrain.h"
#include "Source/effects/AmbientLifeLocal.h"
#include "Source/effects/CreatureMesh.h"
#include "Source/effects/LeafParticles.h"
#include "Source/objects/GameObject.h"
#include "base/Geometry.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"

using namespace ambient_detail;

namespace {

const Vector3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
constexpr float kQuarterPi = kPi / 4.0f;
constexpr uint32_t kUnitOrVehicle = 0x0A;

// A wing joint: about Z by `flap`, then about Y by pi/4.
Matrix4 Wing(float flap) {
    Quaternion q;
    Turn(&q, kZ, flap);
    Turn(&q, kY, kQuarterPi);
    Matrix4 m = Matrix4::Identity();
    SetRotationRows(&m, q);
    return m;
}

}  // namespace

BirdParticle::~BirdParticle() {
    if (active_) Deactivate();
}

void BirdParticle::InitWalk(const Vector3& at, const CreatureType& kind) {
    state_ = Walk;
    flightTime_ = unseen_ = 0.0f;
    velocity_ = Vector3();
    phase_ = kTwoPi * RandomFloat();
    Quaternion q = Heading(kTwoPi * RandomFloat());
    Turn(&q, kX, -kQuarterPi);
    SetRotationRows(&current_, q);
    walkPeriod_ = (RandomFloat() + 0.7f) * 10.0f;
    walkRadius_ = 2.0f * RandomFloat();
    walkCentre_ = at;
    walkTime_ = RandomFloat() * walkPeriod_;
    // Set ahead of Activate because WalkPosition reads kind_.size for the height.
    kind_ = kind;
    WalkPosition();
    launch_ = current_;
    // The wings hold these angles (81 and 261 degrees) while the bird is on the ground; only
    // UpdateFlight changes them.
    innerWing_ = Wing(1.4137167f);
    outerWing_ = Wing(4.5553093f);
    Activate(kind);
}

void BirdParticle::InitFlyBy(const Vector3& at, const Vector3& velocity, const CreatureType& kind) {
    state_ = FlyBy;
    flightTime_ = unseen_ = 0.0f;
    phase_ = kTwoPi * RandomFloat();
    speedFactor_ = RandomFloat();
    velocity_ = velocity;
    const Vector3 d = SafeNormalized(velocity);
    Matrix4::SetRows(&current_, SafeNormalized(Cross(kY, d)), kY, d, at);
    launch_ = current_;
    Activate(kind);
}

void BirdParticle::InitTakeOff(const Vector3& at, const CreatureType& kind, const Vector3& surface) {
    state_ = TakeOff;
    flightTime_ = unseen_ = 0.0f;
    phase_ = kTwoPi * RandomFloat();
    Quaternion q = Heading(kTwoPi * RandomFloat());
    Turn(&q, kX, (-0.25f - 0.25f * RandomFloat()) * (kPi / 2.0f));
    SetRotationRows(&current_, q);
    current_.Row(3) = at;
    speedFactor_ = RandomFloat();
    // A heading into the surface is given half a turn about the vertical: x and z of all three
    // axes change sign, so the matrix stays a rotation and the climb is kept. A surface of (0, -1,
    // 0) fails the first test.
    if (surface.y >= -0.0001f && Dot(current_.Row(2), surface) < 0.0f) {
        for (int r = 0; r < 3; ++r) current_.m[r][0] = -current_.m[r][0], current_.m[r][2] = -current_.m[r][2];
    }
    launch_ = current_;
    velocity_ = launch_.Row(2) * (8.0f + 8.0f * speedFactor_);
    Activate(kind);
}

void BirdParticle::Activate(const CreatureType& kind) {
    // A reused slot, or a fleeing bird that takes off, is still in the scene; it goes back in with
    // its new radius and centre.
    if (IsInScene()) RemoveFromScene();
    active_ = true;
    kind_ = kind;
    SetRadius(kind.size);
    SetCenter(current_.Row(3));
    AddToScene();
    sound_.Stop(true);
    sound_.Play(GetBirdLoopSound(), nullptr, nullptr);
    sound_.Update(GetBirdLoopSound(), &current_.Row(3), &velocity_);
}

void BirdParticle::Deactivate() {
    active_ = false;
    sound_.Stop(true);
    if (IsInScene()) RemoveFromScene();
}

void BirdParticle::Update(float dt) {
    if (!active_) return;
    unseen_ += dt;
    switch (state_) {
        case TakeOff:
            UpdateFlight(dt);
            if (flightTime_ > 5.0f) Deactivate();
            break;
        case FlyBy:
            UpdateFlight(dt);
            if (unseen_ > 5.0f) Deactivate();
            break;
        case Walk:
        case Flee: UpdateGround(dt); break;
    }
}

void BirdParticle::UpdateFlight(float dt) {
    // The beat quickens with speedFactor_, as the take-off speed does: a factor of 0.5 gives 12
    // for both.
    const float A = (8.0f * speedFactor_ + 8.0f) * phase_;
    innerWing_ = Wing(FastSin(A) * kQuarterPi);
    // The outer joint trails the inner one by about 32 degrees and swings up to 63 degrees against
    // its 45.
    const float a2 = FastSin(A - 0.5654867f) * 1.0995574f;
    outerWing_ = Wing(a2);
    current_ = launch_;
    // Worked out from the launch matrix each time, so the bob across the path never adds up: at 12
    // units a second, a flightTime_ of 2 puts the bird 24 units along.
    current_.Row(3) = launch_.Row(3) + velocity_ * flightTime_ - launch_.Row(1) * (0.1f * FastSin(a2));
    SetCenter(current_.Row(3));
    flightTime_ += dt;
    phase_ = WrapPhase(phase_ + dt);
    sound_.Update(GetBirdLoopSound(), &current_.Row(3), &velocity_);
}

void BirdParticle::UpdateGround(float dt) {
    if (state_ == Walk) {
        UpdateWalk(dt);
        GameObject* found[1] = {nullptr};
        if (CollisionGatherInRadius(current_.Row(3), found, kWalkReach, 1, nullptr, kUnitOrVehicle) > 0 &&
            found[0] != nullptr) {
            Vector3 d = current_.Row(3) - found[0]->GetPosition();
            d.y = 0.0f;
            // A unit at the same ground point gives no direction to normalize, so the bird runs
            // along Z.
            d = Dot(d, d) > 0.0f ? Normalized(d) : kZ;
            state_ = Flee;
            // From here flightTime_ counts the flight on foot; at 9 units a second it covers about
            // 13.5 units before take-off.
            flightTime_ = 0.0f;
            velocity_ = d * 9.0f;
        }
    } else {
        const Vector3 forward = SafeNormalized(velocity_);
        // Rebuilt from the velocity each frame, since the tilt and sway below are written into
        // current_ and would pile up.
        Matrix4::SetRows(&current_, SafeNormalized(Cross(kY, forward)), kY, forward, current_.Row(3));
        Quaternion q;
        QuaternionFromMatrix(&q, current_);
        Turn(&q, kX, -kQuarterPi);
        Turn(&q, kZ, 0.5f * FastSin(20.0f * phase_));
        Turn(&q, kY, 0.3f * FastSin(5.0f * phase_));
        SetRotationRows(&current_, q);
        Vector3& p = current_.Row(3);
        p += velocity_ * dt;
        p.y = GetTerrainHeight(p.x, p.z) + kind_.size / 8.0f;
        SetCenter(p);
        if (flightTime_ > kFleeTime) {
            // A copy, because p refers into current_, which InitTakeOff rewrites. Passing forward
            // as the surface keeps the take-off heading away from the unit, and the return lets
            // the new flight start at time zero.
            const Vector3 at = p;
            InitTakeOff(at, kind_, forward);
            return;
        }
    }
    flightTime_ += dt;
    phase_ = WrapPhase(phase_ + dt);
    sound_.Update(GetBirdLoopSound(), &current_.Row(3), &velocity_);
    if (unseen_ > 10.0f) Deactivate();
}

void BirdParticle::UpdateWalk(float dt) {
    walkTime_ += dt;
    if (walkTime_ > walkPeriod_) walkTime_ -= walkPeriod_;
    // At angle c the bird stands at (sin c, cos c) from the centre and moves towards (cos c, -sin
    // c), which is the angle c plus a quarter turn.
    Quaternion q = Heading(kPi / 2.0f + kTwoPi * walkTime_ / walkPeriod_);
    Turn(&q, kX, -kQuarterPi);
    Turn(&q, kZ, 0.5f * FastSin(10.0f * phase_));
    SetRotationRows(&current_, q);
    WalkPosition();
    SetCenter(current_.Row(3));
}

// Needs the centre, radius, period, time and kind set first. A quarter of the way through the
// period the sine is 1 and the cosine 0, so the bird stands one radius along X from the centre.
void BirdParticle::WalkPosition() {
    const float c = kTwoPi * walkTime_ / walkPeriod_;
    float s = 0.0f, k = 1.0f;
    FastSinCos(c, &s, &k);
    Vector3& p = current_.Row(3);
    p.x = walkCentre_.x + walkRadius_ * s;
    p.z = walkCentre_.z + walkRadius_ * k;
    p.y = GetTerrainHeight(p.x, p.z) + kind_.size / 8.0f;
    current_.m[3][3] = 1.0f;
}

void BirdParticle::Render(int, float, uint32_t) {
    unseen_ = 0.0f;
    CreatureVertex v[kBirdMeshVertices];
    BuildBirdMesh(kind_.size, innerWing_, outerWing_, v);
    SubmitCreatureMesh(kind_, D3DPT_TRIANGLELIST, v, kBirdMeshVertices, &current_);
}
