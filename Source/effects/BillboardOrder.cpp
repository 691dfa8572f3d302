/*
 * Finds which bits differ among the keys, spreads the indices over buckets by the top of those
 * bits, then finishes each bucket by insertion or hands everything to the radix sort. Both routes
 * leave the nearest first, and one reversal ends the work. The stack arrays hold
 * kMaxBillboardOrder items, so a larger count would overrun them.
 */
#include "Source/effects/BillboardOrder.h"

#include <algorithm>
#include <bit>

namespace {

// A bucket holding more keys than this sends the whole queue through the radix sort.
constexpr int kMaxBucketForInsertion = 24;

// Lowest byte first; each pass must be stable, or it would undo the passes before it.
void RadixSort(const uint32_t* depthBits, int count, uint32_t varying, uint16_t* order) {
    uint16_t scratch[kMaxBillboardOrder];
    uint16_t* from = order;
    uint16_t* to = scratch;
    for (int i = 0; i < count; ++i) from[i] = static_cast<uint16_t>(i);
    for (int shift = 0; shift < 32; shift += 8) {
        if (((varying >> shift) & 0xFFu) == 0) continue;   // every key has this byte
        uint32_t offsets[257] = {};
        for (int i = 0; i < count; ++i) ++offsets[((depthBits[i] >> shift) & 0xFFu) + 1];
        for (int b = 0; b < 256; ++b) offsets[b + 1] += offsets[b];
        for (int i = 0; i < count; ++i) {
            const uint16_t item = from[i];
            to[offsets[(depthBits[item] >> shift) & 0xFFu]++] = item;
        }
        std::swap(from, to);
    }
    // An odd number of passes leaves the result in scratch.
    if (from != order) std::copy(from, from + count, order);
}

}  // namespace

void SortFarToNear(const uint32_t* depthBits, int count, uint16_t* order) {
    if (count <= 0) return;
    uint32_t all = 0, common = ~0u;
    for (int i = 0; i < count; ++i) {
        all |= depthBits[i];
        common &= depthBits[i];
    }
    const uint32_t varying = all ^ common;
    // For varying 0x12345 the top set bit is 16, so the shift is 9 and bits 9 to 16 choose the
    // bucket; the bits above are the same in all keys.
    const int shift = varying == 0 ? 0 : std::max(31 - std::countl_zero(varying) - 7, 0);
    uint16_t bucket[kMaxBillboardOrder];
    uint16_t offsets[257] = {};
    for (int i = 0; i < count; ++i) {
        bucket[i] = static_cast<uint16_t>((depthBits[i] >> shift) & 0xFFu);
        ++offsets[bucket[i] + 1];
    }
    int largest = 0;
    for (int b = 0; b < 256; ++b) {
        // Still bucket b's own count here; the sum below turns it into the bucket's end.
        largest = std::max(largest, static_cast<int>(offsets[b + 1]));
        offsets[b + 1] = static_cast<uint16_t>(offsets[b + 1] + offsets[b]);
    }
    if (largest > kMaxBucketForInsertion) {
        RadixSort(depthBits, count, varying, order);
    } else {
        uint16_t next[256];
        std::copy(offsets, offsets + 256, next);
        for (int i = 0; i < count; ++i) order[next[bucket[i]]++] = static_cast<uint16_t>(i);
        for (int b = 0; b < 256; ++b)
            for (int i = offsets[b] + 1; i < offsets[b + 1]; ++i) {
                const uint16_t item = order[i];
                const uint32_t key = depthBits[item];
                int j = i;
                // Strictly greater, so equal keys stay in queue order.
                for (; j > offsets[b] && depthBits[order[j - 1]] > key; --j) order[j] = order[j - 1];
                order[j] = item;
            }
    }
    std::reverse(order, order + count);
}

