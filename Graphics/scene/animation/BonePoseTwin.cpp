/*
 * Fills or blends the per-joint keys of a pose from an animation channel, falling back on the
 * skeleton's bind pose. The public calls differ only in the mask they hand to Sample and Blend,
 * which walk the joints and ask the channel which of its tracks drives each one. The skeleton is
 * reached through the attached matrices, so until SetMatrices has been given matrices with a
 * skeleton, sampling, blending and SetBindPose leave the keys alone.
 */
#include "Graphics/scene/animation/BonePoseTwin.h"

#include "Graphics/scene/animation/AnimSkeleton.h"
#include "Graphics/scene/animation/BoneMatricesTwin.h"
#include "base/Geometry.h"

namespace {

// A null mask selects every joint. For 64 joints, joint 40 is bit 8 of word 1.
template <int N>
bool Masked(const uint32_t* mask, int joint) {
    if (mask == nullptr) return true;
    constexpr int kWords = (N + 31) / 32;
    return (mask[(joint / 32) % kWords] >> (joint & 31) & 1u) != 0;
}

BoneKey BindKey(const AnimSkeleton& skeleton, int joint) {
    BoneKey k;
    k.rotation = skeleton.GetJoint(joint).bindRotation;
    k.position = skeleton.GetJoint(joint).bindPosition;
    return k;
}

}  // namespace

template <int N>
BonePoseTwin<N>::BonePoseTwin() = default;

template <int N>
const AnimSkeleton* BonePoseTwin<N>::Skeleton() const {
    return matrices_ != nullptr ? matrices_->GetSkeleton() : nullptr;
}

template <int N>
void BonePoseTwin<N>::Sample(AnimationChannelTwin<N>& channel, const uint32_t* mask, bool fill) {
    const AnimSkeleton* skeleton = Skeleton();
    if (skeleton == nullptr) return;
    const int n = skeleton->GetJointCount() < N ? skeleton->GetJointCount() : N;
    const bool bound = channel.GetAnimation() != nullptr;
    for (int j = 0; j < n; ++j) {
        if (!Masked<N>(mask, j)) continue;
        // An unbound channel gives -1 for each joint, which leads to the bind pose below even
        // without fill.
        const int c = bound ? channel.GetJointChannel(j) : -1;
        if (c >= 0)
            channel.SampleBone(&keys[j], c);
        else if (fill || !bound)
            keys[j] = BindKey(*skeleton, j);
    }
}

template <int N>
void BonePoseTwin<N>::Blend(AnimationChannelTwin<N>& channel, const uint32_t* mask, float weight) {
    const AnimSkeleton* skeleton = Skeleton();
    if (skeleton == nullptr) return;
    const int n = skeleton->GetJointCount() < N ? skeleton->GetJointCount() : N;
    const bool bound = channel.GetAnimation() != nullptr;
    for (int j = 0; j < n; ++j) {
        if (!Masked<N>(mask, j)) continue;
        BoneKey sample;
        if (bound) {
            const int c = channel.GetJointChannel(j);
            // An unmapped joint keeps its key, even one still marked not set.
            if (c < 0) continue;
            channel.SampleBone(&sample, c);
        } else {
            sample = BindKey(*skeleton, j);
        }
        BoneKey& key = keys[j];
        // The exact comparison works because MarkNotSet stores this same constant. The weight is
        // ignored for such a key, so the first layer counts in full.
        if (key.rotation.w == kNotSet) {
            key = sample;
            continue;
        }
        QuaternionSlerp(&key.rotation, key.rotation, sample.rotation, weight);
        // With weight 0.25, a coordinate going from 2 towards 6 becomes 3.
        key.position = key.position + (sample.position - key.position) * weight;
    }
}

template <int N>
void BonePoseTwin<N>::SampleChannel(AnimationChannelTwin<N>& channel, bool fill) {
    Sample(channel, nullptr, fill);
}

template <int N>
void BonePoseTwin<N>::SampleChannelMasked(AnimationChannelTwin<N>& channel, const uint32_t* mask, bool fill) {
    // Null is stopped here because Sample would take it as every joint.
    if (mask != nullptr) Sample(channel, mask, fill);
}

template <int N>
void BonePoseTwin<N>::BlendChannel(AnimationChannelTwin<N>& channel, float weight) {
    Blend(channel, nullptr, weight);
}

template <int N>
void BonePoseTwin<N>::BlendChannelMasked(AnimationChannelTwin<N>& channel, const uint32_t* mask, float weight) {
    if (mask != nullptr) Blend(channel, mask, weight);
}

template <int N>
void BonePoseTwin<N>::SetBindPose() {
    const AnimSkeleton* skeleton = Skeleton();
    if (skeleton == nullptr) return;
    const int n = skeleton->GetJointCount() < N ? skeleton->GetJointCount() : N;
    for (int j = 0; j < n; ++j) keys[j] = BindKey(*skeleton, j);
}

template <int N>
void BonePoseTwin<N>::MarkNotSet() {
    // Only w is marked; the rest of the key keeps old values until a sample replaces it.
    for (BoneKey& k : keys) k.rotation.w = kNotSet;
}

template class BonePoseTwin<32>;
template class BonePoseTwin<64>;
