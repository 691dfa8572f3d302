// BonePoseTwin<N>: one bone key per joint of a skeleton of at most N joints
// (BonePose32, BonePose64), filled from a channel or blended with one; the
// bone matrices it belongs to give the skeleton and compute from it.
//
//   pose.SetMatrices(&matrices);
//   pose.SampleChannel(lower, true);              // unmapped joints take their bind pose
//   pose.BlendChannelMasked(upper, masks, 0.5f);  // masked joints halfway to the upper channel
//
// A key whose rotation w is kNotSet counts as not yet set: blending into it
// takes the sample. Masks are words of 32 bits, joint i on bit i mod 32 of
// word i / 32 (one word for 32 joints, two for 64). Main thread only.
#pragma once

#include <cstdint>

#include "Graphics/scene/animation/AnimationChannelTwin.h"

template <int N>
class BoneMatricesTwin;

template <int N>
class BonePoseTwin {
public:
    static constexpr int kMaxJoints = N;
    static constexpr int kMaskWords = (N + 31) / 32;
    static constexpr float kNotSet = 1000000.0f;

    BonePoseTwin();
    ~BonePoseTwin() = default;
    BonePoseTwin(const BonePoseTwin&) = delete;
    BonePoseTwin& operator=(const BonePoseTwin&) = delete;

    // Does nothing (the keys stay).
    void Clear() {}
    void SetMatrices(BoneMatricesTwin<N>* matrices) { matrices_ = matrices; }
    BoneMatricesTwin<N>* GetMatrices() const { return matrices_; }

    // Every joint, in order: a joint mapped to a channel takes its sample; an
    // unmapped one its bind pose when fill is set, else keeps its key. A
    // channel without animation answers the bind pose for every joint.
    void SampleChannel(AnimationChannelTwin<N>& channel, bool fill);
    void SampleChannelMasked(AnimationChannelTwin<N>& channel, const uint32_t* mask, bool fill);
    // Mapped joints: a key not set takes the sample; otherwise slerp and lerp by weight.
    void BlendChannel(AnimationChannelTwin<N>& channel, float weight);
    void BlendChannelMasked(AnimationChannelTwin<N>& channel, const uint32_t* mask, float weight);
    // Every key = its joint's bind rotation and position.
    void SetBindPose();
    // Marks every key not set (before blending layers).
    void MarkNotSet();

    BoneKey keys[N];

private:
    const AnimSkeleton* Skeleton() const;
    void Sample(AnimationChannelTwin<N>& channel, const uint32_t* mask, bool fill);
    void Blend(AnimationChannelTwin<N>& channel, const uint32_t* mask, float weight);

    BoneMatricesTwin<N>* matrices_ = nullptr;
};

extern template class BonePoseTwin<32>;
extern template class BonePoseTwin<64>;
