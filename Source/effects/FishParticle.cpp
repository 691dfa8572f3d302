/*
 * Moves a fish by keeping two poses: heading_ is the path it follows, while shown_ is the pose
 * that is drawn, with the tail swing laid over that path. Init sets both and adds the fish to the
 * scene, Update runs the swimming or the stunned step by mode, and Render builds the mesh. Render
 * also zeroes the unseen_ time that Update adds up, so being drawn is what keeps a fish active.
 */
#include "Source/effects/FishParticle.h"

#include <cmath>

#include "Graphics/scene/WaterData.h"
#include "Source/effects/AmbientLifeLocal.h"
#include "Source/effects/CreatureMesh.h"
#include "Source/world/TerrainHeightField.h"
#include "base/Geometry.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

using namespace ambient_detail;

namespace {
const Vector3 kY(0, 1, 0), kZ(0, 0, 1);
}  // namespace

FishParticle::~FishParticle() {
    if (active_) Deactivate();
}

void FishParticle::Init(const Vector3& at, const CreatureType& kind, FishMode mode) {
    kind_ = kind;
    mode_ = mode;
    Quaternion q = Heading(kTwoPi * RandomFloat());
    phase_ = kTwoPi * RandomFloat();
    if (mode == Stunned) Turn(&q, kZ, kPi / 2.0f);
    SetRotationRows(&heading_, q);
    heading_.Row(3) = at;
    shown_ = heading_;
    velocity_ = mode == Stunned ? Vector3(0, 0.15f + 0.15f * RandomFloat(), 0) : heading_.Row(2) * 3.0f;
    active_ = rising_ = true;
    unseen_ = turnAngle_ = 0.0f;
    // Above the 2 s limit in UpdateSwim, so the first shore met picks a fresh turn angle instead
    // of using the 0 set here.
    turnTimer_ = 3.0f;
    // A slot can be restarted while its fish is still in the scene, so it is taken out before its
    // radius and centre change.
    if (IsInScene()) RemoveFromScene();
    SetRadius(kind.size);
    SetCenter(at);
    AddToScene();
}

void FishParticle::Deactivate() {
    active_ = false;
    if (IsInScene()) RemoveFromScene();
}

void FishParticle::Update(float dt) {
    if (!active_) return;
    unseen_ += dt;
    if (unseen_ > 5.0f) {
        Deactivate();
        return;
    }
    if (mode_ == Swim)
        UpdateSwim(dt);
    else
        UpdateStunned(dt);
}

void FishParticle::UpdateSwim(float dt) {
    const float size = kind_.size;
    Vector3 P = heading_.Row(3);
    const Vector3 A = P + heading_.Row(2) * size;
    phase_ = WrapPhase(phase_ + 12.0f * dt);
    float w = 0.0f;
    const bool water = GetWaterHeightAt(A, &w);
    const float g = GetTerrainHeightRaw(A.x, A.z);
    // The two clearances add up to the water depth ahead less one fish size, whatever the fish's
    // own height: bed 0, surface 1 and size 1.5 give -0.5, too shallow.
    const float below = (A.y - size / 2.0f) - g, above = w - (A.y + size / 2.0f);
    // Midway between bed and surface, where there is water above the bed ahead (not above the surface at a shore).
    if (water && g < w && (below < 0.0f || above < 0.0f)) P.y = (g + w) / 2.0f;
    bool turned = false;
    if (below + above < 0.0f || !water) {
        const float g0 = GetTerrainHeightRaw(P.x, P.z);
        // Shallow water turns the fish only where the bed climbs ahead; otherwise it swims on.
        if (g > g0 || !water) {
            // A new angle, 11.25 to 45 degrees to either side, needs more than 2 s of swimming
            // without a turn. Until then each turn repeats the last angle, so the fish rounds a
            // shore one way instead of jittering between sides.
            if (turnTimer_ > 2.0f) {
                turnAngle_ = RandomFloat() * 0.375f * (kPi / 2.0f) + kPi / 16.0f;
                if (RandomFloat() < 0.5f) turnAngle_ = -turnAngle_;
            }
            const float speed = std::sqrt(Dot(velocity_, velocity_));
            Quaternion q;
            QuaternionFromMatrix(&q, heading_);
            Turn(&q, kY, turnAngle_);
            SetRotationRows(&heading_, q);
            turnTimer_ = 0.0f;
            velocity_ = heading_.Row(2) * speed;
            turned = true;
        }
    }
    // A turning fish holds its place: it never swims on into the shallows it turns from.
    if (!turned) {
        turnTimer_ += dt;
        P += velocity_ * dt;
    }
    heading_.Row(3) = P;
    const float s = FastSin(phase_);
    Quaternion q;
    QuaternionFromMatrix(&q, heading_);
    Turn(&q, kY, s * (kPi / 8.0f));
    SetRotationRows(&shown_, q);
    shown_.Row(3) = P + heading_.Row(0) * (s * 0.07f * size);
    SetCenter(shown_.Row(3));
}

void FishParticle::UpdateStunned(float dt) {
    phase_ = WrapPhase(phase_ + 2.0f * dt);
    float h = 0.0f;
    Vector3 W;
    if (!GetWaterHeightAndFlow(heading_.Row(3), &h, &W)) return;
    if (rising_) {
        if (h > heading_.Row(3).y) {
            heading_.Row(3) += velocity_ * dt;
            shown_.Row(3) = heading_.Row(3);
            SetCenter(shown_.Row(3));
            return;
        }
        rising_ = false;
        velocity_ = Vector3();
        spin_ = Vector3((0.5f - RandomFloat()) * 0.125f, 0.0f, 0.0f);
    }
    const Vector3 A = heading_.Row(3) + W * kind_.size;
    float wa = 0.0f;
    if (!GetWaterHeightAt(A, &wa) || GetTerrainHeightRaw(A.x, A.z) > wa) {
        Deactivate();
        return;
    }
    Vector3 P = heading_.Row(3);
    // The height starts again from the surface on each update, so the bob added below does not
    // build up.
    P.y = h;
    P += W * dt;
    P.y += FastSin(phase_) * 0.01f * kind_.size;
    Quaternion q;
    QuaternionFromMatrix(&q, shown_);
    const float angle = std::sqrt(Dot(spin_, spin_));
    // A zero spin has no axis and would divide by zero.
    if (angle > 0.0f) Turn(&q, spin_ / angle, angle);
    SetRotationRows(&shown_, q);
    shown_.Row(3) = P;
    heading_ = shown_;
    SetCenter(P);
}

void FishParticle::Render(int, float, uint32_t) {
    unseen_ = 0.0f;
    const Matrix4 inverse = InvertRigidMatrix(shown_);
    Vector3 n;
    // The path's direction seen from the shown pose, which gives the mesh its bend; once a stunned
    // fish drifts both poses are equal and this is plain Z.
    D3DXVec3TransformNormal(&n, &heading_.Row(2), &inverse);
    CreatureVertex v[kFishMeshVertices];
    BuildFishMesh(kind_.size, n, v);
    SubmitCreatureMesh(kind_, D3DPT_TRIANGLESTRIP, v, kFishMeshVertices, &shown_);
}
