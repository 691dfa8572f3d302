// The drawing order of queued billboards, far to near: a stable sort of their depths' bits (positive floats
// order as integers) walked from the far end, so billboards of equal depth go later-queued first. The keys go
// into 256 buckets by their highest 8 varying bits, each bucket sorted by insertion; when one bucket holds many
// keys the whole queue takes a radix sort of every varying byte instead (the same order).
//
//   uint16_t order[n];
//   SortFarToNear(depthBits, n, order);   // order[0] is the farthest
#pragma once

#include <cstdint>

constexpr int kMaxBillboardOrder = 300;

// `count` keys (at most kMaxBillboardOrder) into `order`, their indices far to near.
void SortFarToNear(const uint32_t* depthBits, int count, uint16_t* order);
