// The bone-chain simulator: its pool, the step time (what the soldier's frames
// add and the network host's carry between ticks), the Verlet step with drag,
// lengths and collision, and the chain bones written back with the bend limit.
#include "Source/soldier/TentacleSimulator.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "Graphics/scene/BoneMatrixTable.h"
#include "Graphics/scene/RedDebug.h"
#include "Source/net/NetRoles.h"
#include "Source/net/NetServices.h"
#include "Source/soldier/CappedPool.h"
#include "Source/soldier/SoldierLevelServices.h"
#include "base/VectorMath.h"

namespace {

CappedPool s_pool("TentacleSimulator", sizeof(TentacleSimulator));
bool s_debugDisplay = false;

const Vector3 kGravity(0.0f, -9.8f, 0.0f);
constexpr float kStiffness = 1.0f;
constexpr float kDrag = 5.0f;
constexpr float kMaxSpeed = 10.0f;
constexpr float kMaxAcceleration = 20.0f;
constexpr float kBendLimit = 0.5235988f;
const Vector3 kBoxHalf(0.35f, 0.18f, 0.5f);
constexpr float kSphereRadius = 1.234f;
constexpr float kSphereLift = 0.98f;
constexpr float kCapsuleHalf = 0.36f;
constexpr uint32_t kDebugColour = 0xFF00FF00u;

// Scales an over-long vector down to the limit and keeps its direction: with limit 10, a length of
// 20 is multiplied by 0.5. A zero vector takes the other branch, so nothing divides by zero.
Vector3 Limited(const Vector3& v, float limit) {
    const float length = D3DXVec3Length(&v);
    return length > limit ? v * (limit / length) : v;
}

}  // namespace

// The largest layout, 4 chains of 5 bones, reads entries 0 to 19, which is why Setup's clamps must
// hold before anything indexes this table.
const uint32_t TentacleSimulator::kChainBones[21] = {
    0x24CB9E5Eu, 0x2988B887u, 0x2D49A530u, 0x330EF535u, 0x37CFE882u, 0x3A8CCE5Bu, 0x3E4DD3ECu,
    0x06026E51u, 0x02C373E6u, 0x257CB3E7u, 0x21BDAE50u, 0x2CFE8889u, 0x283F953Eu, 0x3678C53Bu,
    0x32B9D88Cu, 0x3FFAFE55u, 0x3B3BE3E2u, 0x03745E5Fu, 0x07B543E8u, 0x5797EC34u, 0x01F993C0u,
};

TentacleSimulator::TentacleSimulator(int32_t chains, int32_t bonesPerChain, int32_t collisionMode) {
    Setup(chains, bonesPerChain, collisionMode);
}

// Also restarts a simulator in use. The clamps keep later loops inside the fixed arrays, and
// firstFrame_ makes the next usable Update place the points on the animated bones instead of
// swinging them from the cleared positions.
void TentacleSimulator::Setup(int32_t chains, int32_t bonesPerChain, int32_t collisionMode) {
    chains_ = std::clamp(chains, 0, kMaxChains);
    bonesPerChain_ = std::clamp(bonesPerChain, 0, kMaxBones);
    collisionMode_ = std::clamp(collisionMode, 0, 2);
    for (auto& chain : current_) std::fill(std::begin(chain), std::end(chain), Vector3());
    for (auto& chain : previous_) std::fill(std::begin(chain), std::end(chain), Vector3());
    previousVelocity_ = Vector3();
    time_ = netConsumed_ = netCarry_ = lastStep_ = 0.0f;
    firstFrame_ = 1;
}

TentacleSimulator* TentacleSimulator::Create(int32_t chains, int32_t bonesPerChain, int32_t collisionMode) {
    void* memory = s_pool.Allocate();
    return memory != nullptr ? new (memory) TentacleSimulator(chains, bonesPerChain, collisionMode) : nullptr;
}

void TentacleSimulator::Destroy(TentacleSimulator* simulator) {
    if (simulator == nullptr) return;
    // Create uses placement new in pool memory, so the destructor is called by hand before the
    // block goes back.
    simulator->~TentacleSimulator();
    s_pool.Free(simulator);
}

MemoryPool* TentacleSimulator::GetPool() { return &s_pool.Pool(); }

void TentacleSimulator::ResetPool() { s_pool.Pool().SetLayout(kLevelCapacity, s_pool.Pool().GetElementSize(), 0); }

void ResetBoneChains() { TentacleSimulator::ResetPool(); }

void TentacleSimulator::SetDebugDisplay(bool on) { s_debugDisplay = on; }
bool TentacleSimulator::IsDebugDisplayOn() { return s_debugDisplay; }

// Pairs with TakeStep, which spends this time. On a host that draws poses, time_ must survive
// several draws within one tick, so it restarts only after netConsumed_ shows that a draw took
// place.
void TentacleSimulator::AccumulateTime(float step) {
    if (!IsNetworkGame() || IsMultiplayerClient()) {
        time_ += step;
    } else if (IsDedicatedServer()) {
        time_ = 0.0f;
    } else if (netConsumed_ > 0.0f) {
        // The pose step drew part of the last tick: the rest carries into its next step.
        netCarry_ = time_ - netConsumed_;
        // With 0.033 s gathered and 0.020 s drawn, 0.013 s is carried. Clearing this mark lets
        // further steps add up until the next draw.
        netConsumed_ = 0.0f;
        time_ = step;
    } else {
        time_ += step;
    }
}

// Turns the caller's step into simulated seconds. Offline and on clients the argument is only a
// switch: nonzero spends all gathered time, zero discards it. On a host a step of zero or more is
// used as given and leaves the gathered time alone.
float TentacleSimulator::TakeStep(float step) {
    float t = step;
    if (!IsNetworkGame() || IsMultiplayerClient()) {
        t = step != 0.0f ? time_ : 0.0f;
        time_ = 0.0f;
    } else if (step < 0.0f) {
        // The host draws the accumulated time by the tick fraction, what it drew already and the carry.
        const float drawn = time_ * GetNetTickFraction();
        // Only the part not yet drawn is simulated. With 0.032 s gathered, draws at fractions 0.5
        // and 1.0 each give 0.016 s; the carry goes into the first of them alone.
        t = drawn - netConsumed_ + netCarry_;
        netConsumed_ = drawn;
        netCarry_ = 0.0f;
    }
    // Time above the cap is dropped, not saved. A negative result passes through here and is
    // stopped by the test for t > 0 in Update.
    return std::isfinite(t) ? std::min(t, kStepLimit) : 0.0f;
}

void TentacleSimulator::Update(const BoneMatrixTable* bones, const Matrix4& soldierMatrix, const Vector3& bodyVelocity,
                               BoneMatrixTable* out, float step) {
    // Taken before the early returns, so time gathered while the bones are missing is spent and
    // does not pile up.
    const float t = TakeStep(step);
    lastStep_ = 0.0f;
    if (bones == nullptr || bones->Find(kChainBones[0]) == nullptr || bonesPerChain_ == 0) return;
    // Copied because the output table may be the input table, and each joint below still needs its
    // parent's animated matrix after that parent has been written.
    Matrix4 animated[kMaxChains][kMaxBones];
    int chains = 0;   // chains whose bones are all in the table
    for (; chains < chains_; ++chains) {
        bool whole = true;
        for (int j = 0; j < bonesPerChain_; ++j) {
            const Matrix4* m = bones->Find(kChainBones[chains * bonesPerChain_ + j]);
            if (m == nullptr) whole = false;
            else animated[chains][j] = *m;
        }
        // The first incomplete chain ends the count, so the chains after it are left out too, even
        // when their own bones are present.
        if (!whole) break;
    }
    if (chains == 0) return;
    const int savedChains = chains_;
    // Simulate and Collide loop over chains_, so it is lowered to the chains with filled matrices.
    // It must be restored at the end; a return added in between would lose the configured count.
    chains_ = chains;
    if (firstFrame_ != 0) {
        // Equal current and previous points mean no starting velocity. The free tip has no bone of
        // its own and starts on the last bone; that zero-length segment is opened up by the length
        // pass in Simulate.
        for (int i = 0; i < chains_; ++i)
            for (int j = 0; j <= bonesPerChain_; ++j)
                current_[i][j] = previous_[i][j] = animated[i][std::min(j, bonesPerChain_ - 1)].Row(3);
        firstFrame_ = 0;
    }
    if (t > 0.0f) {
        Simulate(animated, *bones, soldierMatrix, bodyVelocity, t);
        lastStep_ = t;
    }

    // The chain bones: each under its simulated parent, turned along its simulated segment.
    for (int i = 0; i < chains_; ++i)
        for (int j = 0; j < bonesPerChain_; ++j) {
            Matrix4 m = animated[i][j];
            // Takes the animated offset from the parent and applies it to the parent's written
            // matrix, so a bend at one joint carries all later bones of the chain with it.
            if (j > 0) m = animated[i][j] * InvertRigidMatrix(animated[i][j - 1]) * written_[i][j - 1];
            const Vector3 forward = Normalized(m.Row(2));
            Vector3 segment = current_[i][j + 1] - current_[i][j];
            const float length = D3DXVec3Length(&segment);
            Vector3 d = length > 1e-6f ? segment / length : forward;
            const float cosine = std::clamp(Dot(d, forward), -1.0f, 1.0f);
            // The limit is measured against the direction inherited from the already bent parent,
            // so bends may add up along a chain.
            if (std::acos(cosine) > kBendLimit && D3DXVec3Length(&forward) > 0.0f) {
                Vector3 across = d - forward * cosine;
                // Past the limit with almost no sideways part means the segment points straight
                // back. Any perpendicular will do then, and one is built from the bone's first
                // axis.
                if (D3DXVec3Length(&across) < 1e-6f) across = Cross(m.Row(0), forward);
                // Stays in the plane of the original bend: a segment 90 degrees off becomes 0.866
                // forward plus 0.5 across, which is 30 degrees.
                d = Normalized(forward * std::cos(kBendLimit) + Normalized(across) * std::sin(kBendLimit));
                // The point moves as well, so the next segment starts from the limited position
                // and the next step continues from it.
                current_[i][j + 1] = current_[i][j] + d * length;
            }
            const Vector3 first = Normalized(Cross(m.Row(1), d));
            const Vector3 up = Normalized(Cross(d, first));
            // A segment parallel to the bone's up axis gives no usable cross product; the bone
            // then keeps its inherited axes.
            if (IsFinite(first) && IsFinite(up) && D3DXVec3Length(&first) > 0.0f) {
                m.Row(0) = first;
                m.Row(1) = up;
                m.Row(2) = d;
            }
            written_[i][j] = m;
            // The table refers to written_, so a local matrix must not be passed here.
            if (out != nullptr) out->SetBone(kChainBones[i * bonesPerChain_ + j], written_[i][j]);
        }
    chains_ = savedChains;
}

void TentacleSimulator::Simulate(const Matrix4 (&animated)[kMaxChains][kMaxBones], const BoneMatrixTable& bones,
                                 const Matrix4& soldierMatrix, const Vector3& bodyVelocity, float t) {
    // Body velocity and acceleration, limited, into the soldier's model space.
    const Vector3 v = IsFinite(bodyVelocity) ? Limited(bodyVelocity, kMaxSpeed) : Vector3();
    // Update calls this only with t above zero, so the division holds. The cap keeps a sudden
    // change of velocity from flinging the chains.
    const Vector3 a = Limited((v - previousVelocity_) / t, kMaxAcceleration);
    previousVelocity_ = v;
    const Matrix4 toModel = InvertRigidMatrix(soldierMatrix);
    Vector3 force, velocity;
    // Half the body's acceleration is applied in reverse, which makes the chains lag behind when
    // the soldier speeds up.
    TransformDirection(&force, kGravity - a * 0.5f, toModel);
    TransformDirection(&velocity, v, toModel);
    const int n = bonesPerChain_;
    for (int i = 0; i < chains_; ++i) {
        for (int j = 1; j <= n; ++j) {
            // Points are in model space, so the body's velocity is added to get the speed through
            // the air. At t = 0.039 the drag takes 5 * 0.039, about 19.5 percent, off a point's
            // own movement.
            const Vector3 f = force + (velocity + (current_[i][j] - previous_[i][j]) / t) * (-kDrag * kStiffness);
            const Vector3 next = current_[i][j] + (current_[i][j] - previous_[i][j]) + f * (t * t);
            // Saved before the length, collision and bend corrections, so those corrections show
            // up as velocity in the next step.
            previous_[i][j] = current_[i][j];
            current_[i][j] = next;
        }
        // The root is pinned before the length pass, which works outwards from it.
        current_[i][0] = animated[i][0].Row(3);
        // Segment lengths from the root outwards; a segment of no length keeps the animated direction.
        for (int j = 0; j < n; ++j) {
            Vector3 rest = j + 1 < n ? animated[i][j + 1].Row(3) - animated[i][j].Row(3)
                                     : Normalized(animated[i][j].Row(2)) * kTipLength;
            const float restLength = j + 1 < n ? D3DXVec3Length(&rest) : kTipLength;
            const Vector3 segment = current_[i][j + 1] - current_[i][j];
            const float length = D3DXVec3Length(&segment);
            // A segment stretched to 0.5 with a rest length of 0.25 is scaled by 0.5. Each point
            // is final before the next one is measured from it.
            if (length > 1e-6f) current_[i][j + 1] = current_[i][j] + segment * (restLength / length);
            else current_[i][j + 1] = current_[i][j] + rest;
        }
    }
    const Matrix4* frame = bones.Find(kCollisionBone);
    if (frame == nullptr) return;
    Collide(*frame);
    if (!s_debugDisplay) return;
    const Matrix4 world = *frame * soldierMatrix;
    if (collisionMode_ == 0) {
        const float box[6] = {-kBoxHalf.x, -kBoxHalf.y, -kBoxHalf.z, kBoxHalf.x, kBoxHalf.y, kBoxHalf.z};
        RedDebug::DrawOrientedBox(box, world, kDebugColour);
    } else if (collisionMode_ == 1) {
        RedDebug::DrawSphere(Transform(Vector3(0, kSphereLift, 0), world), kSphereRadius, kDebugColour);
    } else {
        // The collision's volume: kCapsuleHalf either side of the origin along the frame's up axis.
        Matrix4 m = world;
        for (int r = 0; r < 3; ++r) m.Row(r) = Normalized(world.Row(r));
        m.Row(3) = world.Row(3) - m.Row(1) * kCapsuleHalf;
        RedDebug::DrawCylinder(m, 2.0f * kCapsuleHalf, kSphereRadius, kSphereRadius, kDebugColour);
    }
}

// Works in model space on simulated points only; point 0 stays on its bone. The axes are
// normalized so that scale in the bone does not change the volume's size.
void TentacleSimulator::Collide(const Matrix4& frame) {
    const Vector3 axes[3] = {Normalized(frame.Row(0)), Normalized(frame.Row(1)), Normalized(frame.Row(2))};
    const Vector3& origin = frame.Row(3);
    const Vector3& up = axes[1];
    for (int i = 0; i < chains_; ++i)
        for (int j = 1; j <= bonesPerChain_; ++j) {
            Vector3& p = current_[i][j];
            if (collisionMode_ == 0) {
                const Vector3 d = p - origin;
                const float half[3] = {kBoxHalf.x, kBoxHalf.y, kBoxHalf.z};
                float depth[3];
                bool inside = true;
                for (int k = 0; k < 3; ++k) {
                    depth[k] = half[k] - std::fabs(Dot(d, axes[k]));
                    inside = inside && depth[k] > 0.0f;
                }
                if (!inside) continue;
                // Leaves through the nearest face. An offset of (0.30, 0.10, 0.20) has depths
                // 0.05, 0.08 and 0.30, so the point moves 0.05 along the first axis. Ties go to
                // the earlier axis.
                const int k = depth[0] <= depth[1] && depth[0] <= depth[2] ? 0 : depth[1] <= depth[2] ? 1 : 2;
                p += axes[k] * (Dot(d, axes[k]) < 0.0f ? -depth[k] : depth[k]);
            } else if (collisionMode_ == 1) {
                const Vector3 centre = origin + up * kSphereLift;
                const Vector3 d = p - centre;
                const float distance = D3DXVec3Length(&d);
                if (distance >= kSphereRadius) continue;
                // A point at the very centre has no direction outwards and is sent up.
                p = centre + (distance > 1e-6f ? d / distance : up) * kSphereRadius;
            } else {
                const Vector3 d = p - origin;
                const float along = Dot(d, up);
                const Vector3 radial = d - up * along;
                const float distance = D3DXVec3Length(&radial);
                if (std::fabs(along) >= kCapsuleHalf || distance >= kSphereRadius) continue;
                const float axialDepth = kCapsuleHalf - along;
                const float radialDepth = kSphereRadius - distance;
                // Takes the shorter way out. At 0.1 along and 1.1 from the axis the depths are
                // 0.26 and 0.134, so the point goes to the side at the same height.
                if (axialDepth > radialDepth)
                    p = origin + up * along + (distance > 1e-6f ? radial / distance : axes[0]) * kSphereRadius;
                else
                    p += up * axialDepth;
            }
        }
}
