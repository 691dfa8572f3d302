// BoneMatrices64: the 64-joint twin of BoneMatrices32 (BoneMatricesTwin.h has
// the interface); its masks are still one 32-bit word (joint n on bit n mod 32).
//
//   BoneMatrices64 matrices;
//   matrices.Bind(skeleton, &pose64);
//   uint32_t dirty = 1u | 1u << 5;
//   matrices.ComputeToDirty(world, 37, &dirty);   // root, then joint 37 after its dirty ancestors
#pragma once

#include "Graphics/scene/animation/BoneMatricesTwin.h"

class BoneMatrices64 final : public BoneMatricesTwin<64> {};
