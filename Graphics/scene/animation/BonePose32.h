// BonePose32: a bone key per joint of a skeleton of up to 32 joints
// (BonePoseTwin.h has the interface); masks are one 32-bit word, joint n on
// bit n. BonePose64 is its 64-joint twin.
//
//   BonePose32 pose;
//   pose.SetMatrices(&matrices);
//   pose.SampleChannelMasked(lower, lowerMask, true);
//   pose.BlendChannelMasked(upper, upperMask, 0.5f);
#pragma once

#include <cstdint>

#include "Graphics/scene/animation/BonePoseTwin.h"

class BonePose32 final : public BonePoseTwin<32> {
public:
    using BonePoseTwin<32>::SampleChannelMasked;
    using BonePoseTwin<32>::BlendChannelMasked;
    void SampleChannelMasked(AnimationChannelTwin<32>& channel, uint32_t mask, bool fill) {
        BonePoseTwin<32>::SampleChannelMasked(channel, &mask, fill);
    }
    void BlendChannelMasked(AnimationChannelTwin<32>& channel, uint32_t mask, float weight) {
        BonePoseTwin<32>::BlendChannelMasked(channel, &mask, weight);
    }
};
