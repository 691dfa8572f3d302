#include "Graphics/scene/animation/BoneMatricesTwin.h"

#include <cmath>

#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/BonePoseTwin.h"

namespace {

// out = (rotation of the normalised q with translation t) x parent. The local
// matrix has the fourth column (0, 0, 0, 1), so its rows combine the parent's
// rows: 48 products instead of 64.
void ComposeLocal(Matrix4* out, const Quaternion& key, const Vector3* t, const Matrix4& parent) {
    float x = key.x, y = key.y, z = key.z, w = key.w;
    const float len2 = x * x + y * y + z * z + w * w;
    if (len2 > 0.0f && len2 != 1.0f) {
        const float inv = 1.0f / std::sqrt(len2);
        x *= inv;
        y *= inv;
        z *= inv;
        w *= inv;
    }
    const float r[3][3] = {{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w)},
                           {2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w)},
                           {2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y)}};
    Matrix4 m;
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 4; ++c)
            m.m[i][c] = r[i][0] * parent.m[0][c] + r[i][1] * parent.m[1][c] + r[i][2] * parent.m[2][c];
    if (t != nullptr) {
        for (int c = 0; c < 4; ++c)
            m.m[3][c] = t->x * parent.m[0][c] + t->y * parent.m[1][c] + t->z * parent.m[2][c] + parent.m[3][c];
    } else {
        for (int c = 0; c < 4; ++c) m.m[3][c] = parent.m[3][c];
    }
    *out = m;
}

bool Bit(uint32_t mask, int joint) { return (mask >> (joint & 31) & 1u) != 0; }

}  // namespace

template <int N>
BoneMatricesTwin<N>::BoneMatricesTwin() {
    for (Matrix4& m : matrices_) m = Matrix4::Identity();
}

template <int N>
void BoneMatricesTwin<N>::Clear() {
    skeleton_ = nullptr;
    pose_ = nullptr;
}

template <int N>
bool BoneMatricesTwin<N>::SetSkeleton(const AnimSkeleton* skeleton) {
    if (skeleton != nullptr && skeleton->GetJointCount() > N) {
        skeleton_ = nullptr;
        return false;
    }
    skeleton_ = skeleton;
    return true;
}

template <int N>
bool BoneMatricesTwin<N>::Bind(const AnimSkeleton* skeleton, const BonePoseTwin<N>* pose) {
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

template <int N>
void BoneMatricesTwin<N>::ComputeJoint(const Matrix4& world, int j) {
    const BoneKey& key = pose_->keys[j];
    if (j == 0) {
        ComposeLocal(&matrices_[0], key.rotation, nullptr, world);
        return;
    }
    const AnimJoint& joint = skeleton_->GetJoint(j);
    const Matrix4& parent = matrices_[joint.parent >= 0 ? joint.parent : 0];
    if (skeleton_->IsDummyRoot(j)) {
        matrices_[j] = parent;
        return;
    }
    Vector3 t = (joint.flags & AnimSkeleton::kJointTranslates) != 0 ? key.position : joint.bindPosition;
    if ((joint.flags & AnimSkeleton::kJointScaled) != 0) t *= joint.scale;
    ComposeLocal(&matrices_[j], key.rotation, &t, parent);
}

template <int N>
void BoneMatricesTwin<N>::Compute(const Matrix4& world) {
    if (skeleton_ == nullptr || pose_ == nullptr) return;
    const int8_t* order = skeleton_->GetOrder();
    for (int k = 0, n = skeleton_->GetOrderCount(); k < n; ++k) ComputeJoint(world, order[k]);
}

template <int N>
void BoneMatricesTwin<N>::ComputeDirty(const Matrix4& world, uint32_t* dirty) {
    if (skeleton_ == nullptr || pose_ == nullptr || dirty == nullptr) return;
    const uint32_t mask = *dirty;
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
        if (!Bit(mask, a)) continue;
        ComputeJoint(world, a);
        computed |= 1u << (a & 31);
    }
    ComputeJoint(world, joint);
    computed |= 1u << (joint & 31);
    *dirty &= ~computed;
}

template class BoneMatricesTwin<32>;
template class BoneMatricesTwin<64>;
