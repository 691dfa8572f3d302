// The far-to-near order of a billboard queue: depths as float bits (positive
// floats order as integers), farthest first, equal depths later-queued first.
//
//   uint16_t order[300];
//   SortFarToNear(depthBits, count, order);   // order[0]: the farthest
#pragma once

#include <cstdint>

// At most kMaxFarToNear entries.
constexpr int kMaxFarToNear = 300;
void SortFarToNear(const uint32_t* depthBits, int count, uint16_t* order);
