/*
 * Fits one pair of legs to the ground. ProbeGround casts a ray at each foot and passes the hit
 * fractions to TakeProbes, which turns them into lifts, a smoothed lean and a raise. Apply hands
 * the lean to the blend as channel weights and then writes the blend into the pose. KeepFootLevel
 * and RemoveFootLevel share a stored rotation per foot, so the second can undo the first. Contacts
 * are kept per foot and found by body index.
 */
#include "Source/vehicles/WalkerLegPair.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/BoneMatrices64.h"
#include "Graphics/scene/animation/BonePose64.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionModel.h"
#include "Source/collision/CollisionQueries.h"
#include "Source/objects/GameObject.h"
#include "Source/soldier/CappedPool.h"
#include "Source/vehicles/EntityWalkerClass.h"
#include "Source/vehicles/WalkerBlend.h"
#include "base/VectorMath.h"

namespace {

CappedPool s_pool("WalkerLegPair", sizeof(WalkerLegPair));

constexpr uint32_t kProbeMask = COLLISION_CLASS_STATIC | COLLISION_CLASS_TERRAIN;

Quaternion Conjugate(const Quaternion& q) { return Quaternion(-q.x, -q.y, -q.z, q.w); }

Quaternion Multiply(const Quaternion& a, const Quaternion& b) {
    Quaternion out;
    D3DXQuaternionMultiply(&out, &a, &b);
    return out;
}

bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

MemoryPool& WalkerLegPair::GetPool() { return s_pool.Pool(); }

WalkerLegPair* WalkerLegPair::Create(GameObject* walker, const WalkerLegPairRecord& record, BoneMatrices64* matrices) {
    void* memory = s_pool.Allocate();
    if (memory == nullptr) return nullptr;
    auto* pair = new (memory) WalkerLegPair();
    pair->blend_ = WalkerBlend::Create(matrices);
    if (pair->blend_ == nullptr) {
        // The destructor passes the null blend to WalkerBlend::Destroy, which accepts it, so this
        // early exit needs no special case.
        Destroy(pair);
        return nullptr;
    }
    pair->walker_ = walker;
    // Words 0 and 1 are the bones, 2 and 3 the foot bodies, 4 and 5 the keys for the leg root
    // joints. Words 6 to 9 hold two leg masks of two words each, and 10 to 13 two lift masks.
    const int32_t* w = record.words;
    pair->bones_[0] = w[0];
    pair->bones_[1] = w[1];
    pair->bodies_[0] = w[2];
    pair->bodies_[1] = w[3];
    // Unset mask words are -1 (all bones): an unset half of a mask adds nothing.
    auto word = [](int32_t v) { return v == -1 ? 0u : static_cast<uint32_t>(v); };
    for (int k = 0; k < 2; ++k) {
        // The two halves are joined word by word: 0x0F with an unset half gives 0x0F. When both
        // are unset the result is 0, which selects no bones.
        pair->legMask_[k] = word(w[6 + k]) | word(w[8 + k]);
        pair->liftMask_[k] = word(w[10 + k]) | word(w[12 + k]);
    }
    const AnimSkeleton* skeleton = matrices != nullptr ? matrices->GetSkeleton() : nullptr;
    for (int i = 0; i < 2; ++i)
        pair->legRoots_[i] = skeleton != nullptr && w[4 + i] != -1 ? skeleton->FindJoint(static_cast<uint32_t>(w[4 + i])) : -1;
    pair->blend_->SetMask(0, pair->legMask_);
    pair->blend_->SetMask(1, pair->liftMask_);
    pair->blend_->SetMask(2, pair->liftMask_);
    return pair;
}

void WalkerLegPair::Destroy(WalkerLegPair* pair) {
    if (pair == nullptr) return;
    pair->~WalkerLegPair();
    s_pool.Free(pair);
}

WalkerLegPair::~WalkerLegPair() { WalkerBlend::Destroy(blend_); }

void WalkerLegPair::Reset(const CollisionModel* model, const BoneMatrixTable* pose) {
    counter_[0] = counter_[1] = Quaternion();
    lean_ = 0.0f;
    forwardOffset_ = 0.0f;
    if (model == nullptr) return;
    float sum = 0.0f;
    int n = 0;
    for (int32_t body : bodies_) {
        // Missing bodies and non-finite positions are left out of the mean; if neither foot
        // counts, the offset stays 0.
        if (model->GetBody(body) == nullptr) continue;
        Matrix4 m;
        model->GetBodyLocalMatrix(m, body, pose);
        if (!std::isfinite(m.m[3][2])) continue;
        sum += m.m[3][2];
        ++n;
    }
    if (n > 0) forwardOffset_ = sum / static_cast<float>(n);
}

void WalkerLegPair::ProbeGround(float p, const Matrix4& world, const Vector3& left, const Vector3& right,
                                float probeHeight, bool followGround) {
    const float d = probeHeight;
    // A fraction of 1 stands for no hit, so a skipped or failed probe reads as ground out of reach
    // below the foot.
    float fraction[2] = {1.0f, 1.0f};
    const Vector3* feet[2] = {&left, &right};
    const Vector3 down(0.0f, -1.0f, 0.0f);
    GameObject* self = walker_;
    for (int i = 0; i < 2; ++i) {
        Vector3 at;
        TransformPoint(&at, world, *feet[i]);
        // The ray starts d above the foot and is 2d long, so it ends d below it. As p is a
        // half-angle, 2p is the full pitch; with an offset of 2 and p of 0.1 the start drops by
        // about 0.4.
        at.y += d - std::sin(2.0f * p) * forwardOffset_;
        if (!IsFinite(at) || !(d > 0.0f)) continue;
        const float u = CollisionRayCast(at, down, 2.0f * d, nullptr, nullptr, &self, self != nullptr ? 1 : 0, kProbeMask,
                                         false);
        if (std::isfinite(u)) fraction[i] = std::clamp(u, 0.0f, 1.0f);
    }
    TakeProbes(fraction[0], fraction[1], d, followGround);
}

void WalkerLegPair::TakeProbes(float leftFraction, float rightFraction, float d, bool followGround) {
    // Ground level with the foot is hit halfway down, giving a lift of 0. With d at 0.5, a
    // fraction of 0.3 gives 0.2, and no hit gives -0.5.
    leftLift_ = (1.0f - 2.0f * leftFraction) * d;
    rightLift_ = (1.0f - 2.0f * rightFraction) * d;
    difference_ = leftLift_ - rightLift_;
    const float g = std::clamp(-0.6f * difference_, -1.0f, 1.0f);
    // Each call closes 40 percent of the gap to the target, so smoothing goes by calls, not by
    // time. A difference of 0.5 sets the target to -0.3 and moves a lean of 0 to -0.12.
    lean_ += (g - lean_) * 0.4f;
    if (followGround) {
        raise_ = (leftLift_ + rightLift_) * 0.5f;
        return;
    }
    const float m = std::min(leftLift_, rightLift_), M = std::max(leftLift_, rightLift_);
    // The raise follows the lower foot until the higher lift passes half of d, then slides to the
    // higher one, reaching it at 0.9 d. With d 1 and lifts 0 and 0.7 it is 0.35. When d is 0 both
    // lifts are 0, so the division is not reached.
    raise_ = M > 0.5f * d ? m + (M - m) * std::min((M - 0.5f * d) / (0.4f * d), 1.0f) : m;
}

void WalkerLegPair::SetLeanWeights() {
    if (blend_ == nullptr) return;
    blend_->SetWeight(0, 1.0f);
    blend_->SetWeight(1, lean_ < 0.0f ? -lean_ : 0.0f);
    blend_->SetWeight(2, lean_ > 0.0f ? lean_ : 0.0f);
}

void WalkerLegPair::Apply(BonePose64* pose) {
    SetLeanWeights();
    if (blend_ != nullptr) blend_->Apply(pose);
}

void WalkerLegPair::KeepFootLevel(BonePose64* pose, int i, const Quaternion& r) {
    if (pose == nullptr || (i != 0 && i != 1)) return;
    const int root = legRoots_[i];
    const BoneMatricesTwin<64>* matrices = pose->GetMatrices();
    const AnimSkeleton* skeleton = matrices != nullptr ? matrices->GetSkeleton() : nullptr;
    if (skeleton == nullptr || root < 0 || root >= skeleton->GetJointCount()) return;
    // The accumulated rotation of the parent chain, the root's parent first.
    Quaternion p;
    int k = skeleton->GetJoint(root).parent;
    // The depth limit ends the walk even if the parent links form a loop.
    for (int depth = 0; k >= 0 && depth < BonePose64::kMaxJoints; ++depth) {
        p = Multiply(p, pose->keys[k].rotation);
        k = skeleton->GetJoint(k).parent;
    }
    const Quaternion c = Multiply(Multiply(Conjugate(p), r), p);
    if (!IsFinite(c)) return;
    // Only the latest rotation is kept per foot, so each call needs its own RemoveFootLevel before
    // the next one. A non-finite result has already returned, leaving both pose and counter
    // unchanged.
    counter_[i] = c;
    pose->keys[root].rotation = Multiply(pose->keys[root].rotation, c);
}

void WalkerLegPair::RemoveFootLevel(BonePose64* pose, int i) {
    if (pose == nullptr || (i != 0 && i != 1) || legRoots_[i] < 0 || legRoots_[i] >= BonePose64::kMaxJoints) return;
    // Multiplying by the conjugate cancels the stored unit rotation, provided the root's key has
    // not been rewritten in between.
    pose->keys[legRoots_[i]].rotation = Multiply(pose->keys[legRoots_[i]].rotation, Conjugate(counter_[i]));
    counter_[i] = Quaternion();
}

bool WalkerLegPair::MarkFootContact(int32_t body) {
    for (int i = 0; i < 2; ++i)
        if (bodies_[i] >= 0 && bodies_[i] == body) {
            contact_[i] = true;
            return true;
        }
    return false;
}

int WalkerLegPair::SetContactValue(int32_t body, float value) {
    for (int i = 0; i < 2; ++i)
        if (bodies_[i] >= 0 && bodies_[i] == body) {
            // A non-finite value is stored as 0, and the foot still counts as found.
            contactValue_[i] = std::isfinite(value) ? value : 0.0f;
            return i;
        }
    return 2;
}
