/*
 * Computes joint matrices from a pose by walking the skeleton from the root down, each joint
 * multiplying its local rotation and translation by its parent's finished matrix. Compute does the
 * whole skeleton in one loop, while the partial variants choose joints by mask or by ancestor
 * chain and hand them to ComputeJoint. They share one matrix array that persists between calls, so
 * a partial update builds on whatever an earlier one left for the joints it skips. A skeleton and
 * a pose must both be bound first; otherwise the compute calls return without effect.
 */
#include "Graphics/scene/animation/BoneMatricesTwin.h"

#include <cstring>

#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/BonePoseTwin.h"

namespace {

// Four floats of a matrix row, combined four at a time.
typedef float Row4 __attribute__((vector_size(16)));

// Copying the bytes avoids requiring the matrix row to be 16-byte aligned, as a direct vector load
// would.
Row4 LoadRow(const Matrix4& m, int r) {
    Row4 v;
    std::memcpy(&v, m.m[r], sizeof v);
    return v;
}

// out = (rotation of the normalised q with translation t) x parent. The local
// matrix has the fourth column (0, 0, 0, 1), so the result's rows are
// combinations of the parent's rows; q is normalised through the scale 2 / |q|^2.
void ComposeLocal(Matrix4* out, const Quaternion& q, const Vector3* t, const Matrix4& parent) {
    const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Scaling by 2 / n normalises without a square root: (0, 0, 2, 2) gives n = 8 and s = 0.25, so
    // wz and zz are both 1, a quarter turn about z. An all-zero quaternion gets s = 0 and acts as
    // no rotation.
    const float s = n > 0.0f ? 2.0f / n : 0.0f;
    const float xs = q.x * s, ys = q.y * s, zs = q.z * s;
    const float wx = q.w * xs, wy = q.w * ys, wz = q.w * zs;
    const float xx = q.x * xs, xy = q.x * ys, xz = q.x * zs;
    const float yy = q.y * ys, yz = q.y * zs, zz = q.z * zs;
    // The parent's rows are all loaded before out is written, so out may be the same matrix as
    // parent.
    const Row4 p0 = LoadRow(parent, 0), p1 = LoadRow(parent, 1), p2 = LoadRow(parent, 2), p3 = LoadRow(parent, 3);
    const Row4 r0 = (1.0f - (yy + zz)) * p0 + (xy + wz) * p1 + (xz - wy) * p2;
    const Row4 r1 = (xy - wz) * p0 + (1.0f - (xx + zz)) * p1 + (yz + wx) * p2;
    const Row4 r2 = (xz + wy) * p0 + (yz - wx) * p1 + (1.0f - (xx + yy)) * p2;
    const Row4 r3 = t != nullptr ? t->x * p0 + t->y * p1 + t->z * p2 + p3 : p3;
    std::memcpy(out->m[0], &r0, sizeof r0);
    std::memcpy(out->m[1], &r1, sizeof r1);
    std::memcpy(out->m[2], &r2, sizeof r2);
    std::memcpy(out->m[3], &r3, sizeof r3);
}

// Joints 5 and 37 share bit 5 in a 64-joint skeleton.
bool Bit(uint32_t mask, int joint) { return (mask >> (joint & 31) & 1u) != 0; }

}  // namespace

template <int N>
BoneMatricesTwin<N>::BoneMatricesTwin() {
    // Joints not yet computed read as identity.
    for (Matrix4& m : matrices_) m = Matrix4::Identity();
}

template <int N>
void BoneMatricesTwin<N>::Clear() {
    // The matrices keep their last values.
    skeleton_ = nullptr;
    pose_ = nullptr;
}

template <int N>
bool BoneMatricesTwin<N>::SetSkeleton(const AnimSkeleton* skeleton) {
    // Joint indices address arrays of N entries here, so a larger skeleton is refused and the old
    // one dropped too.
    if (skeleton != nullptr && skeleton->GetJointCount() > N) {
        skeleton_ = nullptr;
        return false;
    }
    skeleton_ = skeleton;
    return true;
}

template <int N>
bool BoneMatricesTwin<N>::Bind(const AnimSkeleton* skeleton, const BonePoseTwin<N>* pose) {
    // A null skeleton passes this check: the pose is then stored, but the compute calls do
    // nothing.
    if (!SetSkeleton(skeleton)) {
        pose_ = nullptr;
        return false;
    }
    pose_ = pose;
    return true;
}

template <int N>
int BoneMatricesTwin<N>::GetJointCount() const {
    return skeleton_ != nullptr ? skeleton_->GetJointCount() : 0;
}

template <int N>
uint32_t BoneMatricesTwin<N>::GetJointName(int i) const {
    return skeleton_ != nullptr && i >= 0 && i < skeleton_->GetJointCount() ? skeleton_->GetJoint(i).name : 0;
}

// Needs a bound skeleton and pose, and the parent's matrix already up to date, because it reads
// that matrix as it stands.
template <int N>
void BoneMatricesTwin<N>::ComputeJoint(const Matrix4& world, int j) {
    const BoneKey& key = pose_->keys[j];
    if (j == 0) {
        ComposeLocal(&matrices_[0], key.rotation, nullptr, world);
        return;
    }
    const AnimJoint& joint = skeleton_->GetJoint(j);
    // A joint without a parent hangs from the root.
    const Matrix4& parent = matrices_[joint.parent >= 0 ? joint.parent : 0];
    // The joint's own key and translation are ignored.
    if (skeleton_->IsDummyRoot(j)) {
        matrices_[j] = parent;
        return;
    }
    Vector3 t = (joint.flags & AnimSkeleton::kJointTranslates) != 0 ? key.position : joint.bindPosition;
    // The scale applies to the translation alone, whether it came from the key or the bind pose;
    // it does not enter the rotation rows.
    if ((joint.flags & AnimSkeleton::kJointScaled) != 0) t *= joint.scale;
    ComposeLocal(&matrices_[j], key.rotation, &t, parent);
}

template <int N>
void BoneMatricesTwin<N>::Compute(const Matrix4& world) {
    if (skeleton_ == nullptr || pose_ == nullptr) return;
    // The whole walk in one loop: the order puts parents first, the root first of all.
    const int8_t* order = skeleton_->GetOrder();
    const AnimJoint* joints = skeleton_->GetJoints();
    const BoneKey* keys = pose_->keys;
    const int n = skeleton_->GetOrderCount();
    if (n <= 0) return;
    ComposeLocal(&matrices_[0], keys[0].rotation, nullptr, world);
    for (int k = 1; k < n; ++k) {
        const int j = order[k];
        const AnimJoint& joint = joints[j];
        // The parent index is used unchecked, so every entry after the first in the order needs a
        // parent of 0 or more that came earlier.
        const Matrix4& parent = matrices_[joint.parent];
        if (skeleton_->IsDummyRoot(j)) {
            matrices_[j] = parent;
            continue;
        }
        Vector3 t = (joint.flags & AnimSkeleton::kJointTranslates) != 0 ? keys[j].position : joint.bindPosition;
        if ((joint.flags & AnimSkeleton::kJointScaled) != 0) t *= joint.scale;
        ComposeLocal(&matrices_[j], keys[j].rotation, &t, parent);
    }
}

// Only marked joints are recomputed, from their parent's matrix as it stands. Marking a joint does
// not reach its children, so callers must set the bits of its descendants as well.
template <int N>
void BoneMatricesTwin<N>::ComputeDirty(const Matrix4& world, uint32_t* dirty) {
    if (skeleton_ == nullptr || pose_ == nullptr || dirty == nullptr) return;
    const uint32_t mask = *dirty;
    // Collected apart from the mask so that clearing happens at the end: dropping bit 5 after
    // joint 5 would make the walk skip joint 37.
    uint32_t computed = 0;
    const int8_t* order = skeleton_->GetOrder();
    for (int k = 0, n = skeleton_->GetOrderCount(); k < n; ++k) {
        const int j = order[k];
        if (!Bit(mask, j)) continue;
        ComputeJoint(world, j);
        computed |= 1u << (j & 31);
    }
    *dirty &= ~computed;
}

template <int N>
void BoneMatricesTwin<N>::ComputeSelected(const Matrix4& world, uint32_t mask) {
    if (skeleton_ == nullptr || pose_ == nullptr) return;
    // Kept per joint rather than per bit, since two joints can share a mask bit.
    bool done[N] = {};
    ComputeJoint(world, 0);
    done[0] = true;
    const int8_t* order = skeleton_->GetOrder();
    for (int k = 1, n = skeleton_->GetOrderCount(); k < n; ++k) {
        const int j = order[k];
        if (done[j] || !Bit(mask, j)) continue;
        // The ancestors not yet computed, top down.
        int chain[N];
        int depth = 0;
        // Climbs to the nearest finished ancestor. For joint 7 under 4 under 1 the chain is 7, 4,
        // 1, and reading it backwards computes 1, 4, 7; ancestors are included even when their
        // bits are clear.
        for (int a = j; a > 0 && !done[a] && depth < N; a = skeleton_->GetJoint(a).parent) chain[depth++] = a;
        while (depth > 0) {
            const int a = chain[--depth];
            ComputeJoint(world, a);
            done[a] = true;
        }
    }
}

template <int N>
void BoneMatricesTwin<N>::ComputeTo(const Matrix4& world, int joint) {
    if (skeleton_ == nullptr || pose_ == nullptr || joint < 0 || joint >= skeleton_->GetJointCount()) return;
    int chain[N];
    int depth = 0;
    // Ends at the root or at a negative parent; the root is left out because it is computed
    // separately. For joint 0 the chain is empty.
    for (int a = joint; a > 0 && depth < N; a = skeleton_->GetJoint(a).parent) chain[depth++] = a;
    ComputeJoint(world, 0);
    while (depth > 0) ComputeJoint(world, chain[--depth]);
}

template <int N>
void BoneMatricesTwin<N>::ComputeToDirty(const Matrix4& world, int joint, uint32_t* dirty) {
    if (skeleton_ == nullptr || pose_ == nullptr || dirty == nullptr || joint < 0 ||
        joint >= skeleton_->GetJointCount())
        return;
    const uint32_t mask = *dirty;
    uint32_t computed = 0;
    if (Bit(mask, 0)) {
        ComputeJoint(world, 0);
        computed |= 1u;
    }
    // The root is recomputed only when its bit is set, unlike any other target joint, which is
    // computed whatever its bit says.
    if (joint == 0) {
        *dirty &= ~computed;
        return;
    }
    int chain[N];
    int depth = 0;
    for (int a = skeleton_->GetJoint(joint).parent; a > 0 && depth < N; a = skeleton_->GetJoint(a).parent)
        chain[depth++] = a;
    while (depth > 0) {
        const int a = chain[--depth];
        // An unmarked ancestor keeps its matrix. With joint 7 under 4 under 1 and mask 0x10,
        // joints 4 and 7 are computed, and bits 4 and 7 cleared.
        if (!Bit(mask, a)) continue;
        ComputeJoint(world, a);
        computed |= 1u << (a & 31);
    }
    ComputeJoint(world, joint);
    computed |= 1u << (joint & 31);
    *dirty &= ~computed;
}

// The member bodies live here, so another joint count needs its own instantiation.
template class BoneMatricesTwin<32>;
template class BoneMatricesTwin<64>;
