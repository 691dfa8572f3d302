#include "Source/effects/ParticleDepthOrder.h"

#include <algorithm>
#include <bit>

// One counting pass over up to 256 equal parts of the keys' range (the
// smallest key to the largest), then each bucket in order: insertion for a few
// entries, a sort of (depth, index) keys for more (so a crowded bucket never
// costs quadratic time). Ascending, then read backwards.
void SortFarToNear(const uint32_t* depthBits, int count, uint16_t* order) {
    count = std::clamp(count, 0, kMaxFarToNear);
    uint32_t low = ~0u, high = 0;
    for (int i = 0; i < count; ++i) {
        low = std::min(low, depthBits[i]);
        high = std::max(high, depthBits[i]);
    }
    // About one bucket an entry: 16 to 256, range >> shift < buckets.
    const int bucketBits = std::clamp(32 - std::countl_zero(static_cast<uint32_t>(count)), 4, 8);
    const uint32_t buckets = 1u << bucketBits;
    const uint32_t range = count > 0 ? high - low : 0;
    const int shift = range >= buckets ? 32 - std::countl_zero(range) - bucketBits : 0;
    uint32_t ends[256], next[256];
    std::fill_n(ends, buckets, 0u);
    for (int i = 0; i < count; ++i) ++ends[(depthBits[i] - low) >> shift];
    // Bucket starts, and the buckets of two or more entries (the only ones left to sort).
    uint8_t crowded[256];
    int crowdedCount = 0;
    for (uint32_t b = 0, sum = 0; b < buckets; ++b) {
        next[b] = sum;
        crowded[crowdedCount] = static_cast<uint8_t>(b);
        crowdedCount += ends[b] > 1 ? 1 : 0;
        sum += ends[b];
        ends[b] = sum;
    }
    uint16_t sorted[kMaxFarToNear];
    for (int i = 0; i < count; ++i) sorted[next[(depthBits[i] - low) >> shift]++] = static_cast<uint16_t>(i);
    for (int c = 0; c < crowdedCount; ++c) {
        const uint32_t b = crowded[c];
        const uint32_t begin = b > 0 ? ends[b - 1] : 0, end = ends[b];
        if (end - begin == 2) {   // the common crowd: one compare, no branch (equal depths keep their order)
            const uint16_t a = sorted[begin], z = sorted[begin + 1];
            const bool swap = depthBits[a] > depthBits[z];
            sorted[begin] = swap ? z : a;
            sorted[begin + 1] = swap ? a : z;
        } else if (end - begin <= 16) {   // stable: equal depths keep their queue order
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
