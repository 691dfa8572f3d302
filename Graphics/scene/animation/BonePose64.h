// BonePose64: the 64-joint twin of BonePose32 (BonePoseTwin.h has the
// interface); masks are two 32-bit words, joint i on bit i mod 32 of word i / 32.
//
//   BonePose64 pose;
//   const uint32_t legs[2] = {0x0000FF00u, 0x1u};   // joints 8-15 and 32
//   pose.SetMatrices(&matrices64);
//   pose.SampleChannelMasked(channel, legs, false);
#pragma once

#include "Graphics/scene/animation/BonePoseTwin.h"

class BonePose64 final : public BonePoseTwin<64> {};
