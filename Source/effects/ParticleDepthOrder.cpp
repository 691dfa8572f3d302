#include "Source/effects/ParticleDepthOrder.h"

#include <algorithm>
#include <bit>

// One counting pass on the highest eight bits in which the depths differ
// (a queue's depths share their leading bits), then each bucket in order:
// insertion for a few entries, a sort of (depth, index) keys for more (so a
// crowded bucket never costs quadratic time). Ascending, then read backwards.
void SortFarToNear(const uint32_t* depthBits, int count, uint16_t* order) {
    count = std::clamp(count, 0, kMaxFarToNear);
    uint32_t all = 0, common = ~0u;
    for (int i = 0; i < count; ++i) {
        all |= depthBits[i];
        common &= depthBits[i];
    }
    const uint32_t differs = all ^ common;
    const int top = differs != 0 ? 31 - std::countl_zero(differs) : 0;
    const int shift = top > 7 ? top - 7 : 0;
    uint32_t ends[256] = {}, next[256];
    for (int i = 0; i < count; ++i) ++ends[(depthBits[i] >> shift) & 0xFFu];
    for (uint32_t b = 0, sum = 0; b < 256; ++b) {
        next[b] = sum;
        sum += ends[b];
        ends[b] = sum;
    }
    uint16_t sorted[kMaxFarToNear];
    for (int i = 0; i < count; ++i) sorted[next[(depthBits[i] >> shift) & 0xFFu]++] = static_cast<uint16_t>(i);
    for (uint32_t b = 0, begin = 0; begin < static_cast<uint32_t>(count); begin = ends[b++]) {
        const uint32_t end = ends[b];
        if (end - begin <= 1) continue;
        if (end - begin <= 16) {   // stable: equal depths keep their queue order
            for (uint32_t i = begin + 1; i < end; ++i) {
                const uint16_t item = sorted[i];
                const uint32_t key = depthBits[item];
                uint32_t j = i;
                for (; j > begin && depthBits[sorted[j - 1]] > key; --j) sorted[j] = sorted[j - 1];
                sorted[j] = item;
            }
        } else {
            uint64_t keys[kMaxFarToNear];
            for (uint32_t i = begin; i < end; ++i) keys[i - begin] = uint64_t{depthBits[sorted[i]]} << 32 | sorted[i];
            std::sort(keys, keys + (end - begin));
            for (uint32_t i = begin; i < end; ++i) sorted[i] = static_cast<uint16_t>(keys[i - begin]);
        }
    }
    for (int i = 0; i < count; ++i) order[i] = sorted[count - 1 - i];
}
