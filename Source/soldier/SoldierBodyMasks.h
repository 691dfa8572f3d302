// The soldier skeleton's body halves: which joints the lower-body and
// upper-body animations drive.
//
//   uint32_t upper = 0, lower = 0;
//   ComputeSoldierBodyMasks(skeleton, &upper, &lower);   // bit i: joint i
//
// Main thread only.
#pragma once

#include <cstdint>

class AnimSkeleton;

// The lower mask has the bits of the legs' joints (two lists, chosen by
// whether the skeleton has the joint 0xB70E2184); the upper mask every other
// bit but the root's. A null skeleton gives zero masks.
void ComputeSoldierBodyMasks(const AnimSkeleton* skeleton, uint32_t* upperMask, uint32_t* lowerMask);
