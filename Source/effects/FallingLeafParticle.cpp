/*
 * Simulates and draws one falling leaf that is reused through Spawn and Expire. Spawn fixes a
 * start pose in base_, and Update moves current_ by the leaf's mode, adds any push from Disturb
 * and decides when the leaf ends. Render draws current_ and also clears the unseen timer, so
 * drawing is what keeps a leaf alive. The owner is told through OnLeafExpired whenever an active
 * leaf ends or is taken over.
 */
#include "Source/effects/FallingLeafParticle.h"

#include <cmath>

#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/ShaderFramework.h"
#include "Graphics/PC/pcRedShader.h"
#include "Source/collision/CollisionTerrain.h"
#include "Source/effects/AmbientLifeLocal.h"
#include "Source/effects/CreatureMesh.h"
#include "Source/effects/LeafParticles.h"
#include "Source/effects/LeafSpawner.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/Geometry.h"
#include "base/NameHash.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"
#include "base/VectorMath.h"

using namespace ambient_detail;

namespace {
const Vector3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);
constexpr uint32_t kLeafShaderFlags = 0x10004;
}  // namespace

FallingLeafParticle::FallingLeafParticle() : RedSceneObject(this) {
    const uint32_t white = 0xFFFFFFFFu, black = 0xFF000000u, texture = kTexture;
    shader_ = CreateShaderInstance(HashName("particle"),
                                   GetShaderSupport() != 0 ? kCreaturePackedFormat : kCreatureFloatFormat, &texture, 1,
                                   kLeafShaderFlags, &white, &black, 32.0f);
}

FallingLeafParticle::~FallingLeafParticle() {
    if (IsInScene()) RemoveFromScene();
    if (shader_ != nullptr) shader_->Release();
}

// A leaf still in use is first reported expired to its old owner, so that owner does not go on
// counting on it. With kRandomFall one leaf in five tumbles and the rest flutter; other values are
// cast straight to a mode.
void FallingLeafParticle::Spawn(const Vector3& P, LeafSpawner* owner, int32_t mode) {
    if (active_ && owner_ != nullptr) owner_->OnLeafExpired();
    unseen_ = 0.0f;
    ground_ = GetTerrainHeight(P.x, P.z);
    velocity_ = impulse_ = drift_ = Vector3();
    SetRotationRows(&base_, Heading(kTwoPi * RandomFloat()));
    base_.Row(3) = P;
    current_ = base_;
    active_ = true;
    // Leaves the scene before its bounds change and re-enters with the new ones.
    if (IsInScene()) RemoveFromScene();
    SetRadius(0.125f);
    SetCenter(P);
    AddToScene();
    phase_ = kTwoPi * RandomFloat();
    variant_ = RandomFloat();
    if (mode == kRandomFall)
        mode_ = RandomFloat() < 0.2f ? Tumble : Flutter;
    else
        mode_ = static_cast<LeafMode>(mode);
    owner_ = owner;
    GetLeafSpawnSound().Play(&P, nullptr);
}

// Adds lift in proportion to the push: (5, 0, 0) adds (4.5, 2, 0) to the impulse.
void FallingLeafParticle::Disturb(const Vector3& push) {
    impulse_ += push * 0.9f;
    impulse_.y += std::sqrt(Dot(push, push)) * 0.4f;
}

// Clears active_ and owner_ before the callback, so an owner that respawns this leaf at once is
// not reported to twice and its new values are not overwritten.
void FallingLeafParticle::Expire() {
    if (IsInScene()) RemoveFromScene();
    active_ = false;
    LeafSpawner* owner = owner_;
    owner_ = nullptr;
    if (owner != nullptr) owner->OnLeafExpired();
}

void FallingLeafParticle::Update(float dt) {
    if (!active_) return;
    unseen_ += dt;
    if (mode_ == Flutter) UpdateFlutter(dt);
    if (mode_ == Tumble) UpdateTumble(dt);
    phase_ = WrapPhase(phase_ + dt);
    Vector3& p = current_.Row(3);
    const Vector3 S = impulse_ + drift_;
    // Below a speed of 0.1 the push is ignored. Above it the leaf rolls about the horizontal axis
    // at right angles to the motion, brought into the leaf's own space by the inverse.
    if (Dot(S, S) > 0.01f) {
        const float f = 1.0f - phase_ / kTwoPi;
        const Vector3 V = (impulse_ + drift_ * (16.0f * f)) * kTwoPi;
        const Vector3 r(-V.z, 0.0f, V.x);
        const Matrix4 inverse = InvertRigidMatrix(current_);
        Vector3 local;
        D3DXVec3TransformNormal(&local, &r, &inverse);
        const float angle = std::sqrt(Dot(local, local));
        // A purely vertical push gives a zero axis, which must not be divided by.
        if (angle > 0.0f && std::isfinite(angle)) {
            Quaternion q;
            QuaternionFromMatrix(&q, current_);
            Turn(&q, local / angle, angle);
            SetRotationRows(&current_, q);
        }
        p += S * dt;
        impulse_ -= impulse_ * (2.0f * dt);
        // Terrain is sampled again only once the impulse has nearly died away.
        if (Dot(impulse_, impulse_) <= 0.01f) ground_ = GetTerrainHeight(p.x, p.z);
    }
    if (mode_ == Ground) {
        ground_ = GetTerrainHeight(p.x, p.z);
        p.y = ground_ + 0.1f;
    }
    SetCenter(p);
    // Ends half a unit below the stored ground height, or after more than three seconds without
    // being drawn.
    if (p.y < ground_ - 0.5f || unseen_ > 3.0f) Expire();
}

// Rebuilds the rotation from base_ each step, so errors do not add up. A blends between sinking at
// 0.5 and gliding along the leaf's own X axis: at variant_ 1 and s 1 the motion is a pure glide at
// 1.8, and at s 0 it is a pure fall.
void FallingLeafParticle::UpdateFlutter(float dt) {
    const float s = FastSin(2.0f * phase_);
    Quaternion q;
    QuaternionFromMatrix(&q, base_);
    Turn(&q, kZ, variant_ * (kPi / 4.0f) * s);
    if (variant_ < 0.15f) Turn(&q, kY, (variant_ - 1.0f) * 10.0f * phase_);
    SetRotationRows(&current_, q);
    const Vector3 G(0.0f, -0.5f, 0.0f);
    const float D = -1.8f * s, A = std::fabs(variant_ * s);
    velocity_ = (current_.Row(0) * D - G) * A + G;
    current_.Row(3) += velocity_ * dt;
}

// The phase grows by one per second, so variant_ 0.5 means 2.5 turns a second, falling at 1.5 and
// moving at 0.45 along the start pose's Z axis.
void FallingLeafParticle::UpdateTumble(float dt) {
    Quaternion q;
    QuaternionFromMatrix(&q, base_);
    Turn(&q, kX, (variant_ + 2.0f) * kTwoPi * phase_);
    SetRotationRows(&current_, q);
    current_.Row(3) += (base_.Row(2) * (0.3f + 0.3f * variant_) - Vector3(0.0f, variant_ + 1.0f, 0.0f)) * dt;
}

void FallingLeafParticle::Render(int, float, uint32_t) {
    unseen_ = 0.0f;
    // Grey varies by leaf from 40 to 100 percent: variant_ 0.5 gives 178.
    const uint32_t g = static_cast<uint32_t>((0.6f * variant_ + 0.4f) * 255.0f) & 0xFFu;
    const uint32_t colour = 0xFF000000u | g << 16 | g << 8 | g;
    const float h = kHalfSize;
    const CreatureVertex quad[4] = {{Vector3(-h, 0, -h), 0, 0}, {Vector3(-h, 0, h), 1, 0},
                                    {Vector3(h, 0, -h), 0, 1},  {Vector3(h, 0, h), 1, 1}};
    SubmitAmbientMesh(shader_, D3DPT_TRIANGLESTRIP, quad, 4, &current_, 0.25f, colour, kDrawAtOnceFlag);
}
