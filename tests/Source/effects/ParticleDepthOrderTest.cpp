// The far-to-near order of billboard queues against a plain stable sort:
// equal depths later-queued first, depths that share their leading bits,
// a crowded bucket beside one far outlier, a full queue of 300.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <vector>

#include "Source/effects/ParticleDepthOrder.h"

namespace {

std::vector<uint16_t> Reference(const std::vector<uint32_t>& bits) {
    std::vector<uint16_t> order(bits.size());
    std::iota(order.begin(), order.end(), uint16_t{0});
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return bits[a] < bits[b]; });
    std::reverse(order.begin(), order.end());
    return order;
}

std::vector<uint32_t> Depths(std::initializer_list<float> depths) {
    std::vector<uint32_t> bits;
    for (float d : depths) bits.push_back(std::bit_cast<uint32_t>(d));
    return bits;
}

TEST(ParticleDepthOrder, FarthestFirstAndEqualDepthsLaterQueuedFirst) {
    std::vector<uint32_t> spread, shell, crowded, full, ties;
    uint32_t x = 0x1234567u;
    const auto next = [&x] { return x = x * 1664525u + 1013904223u; };
    for (int i = 0; i < 127; ++i) spread.push_back(std::bit_cast<uint32_t>(9.5f + static_cast<float>(next() >> 8) * 0x1p-24f));
    for (int i = 0; i < 120; ++i) shell.push_back(0x41F00000u + (next() >> 26));   // 30 m, the low bits alone differ
    for (int i = 0; i < 200; ++i) crowded.push_back(0x41200000u + (next() >> 27));   // one bucket but the outlier's
    crowded[17] = std::bit_cast<uint32_t>(500.0f);
    for (int i = 0; i < kMaxFarToNear; ++i) full.push_back(std::bit_cast<uint32_t>(1.0f + static_cast<float>(next() >> 16)));
    for (int i = 0; i < 40; ++i) ties.push_back(std::bit_cast<uint32_t>(i % 3 == 0 ? 4.0f : 2.0f));
    const std::vector<uint32_t> cases[] = {{},
                                           Depths({3.0f}),
                                           Depths({2.0f, 2.0f}),
                                           Depths({1.0f, 8.0f, 8.0f, 1.0f, 0.5f, 1e30f}),
                                           spread, shell, crowded, full, ties};
    for (const std::vector<uint32_t>& bits : cases) {
        SCOPED_TRACE(bits.size());
        std::vector<uint16_t> order(bits.size());
        SortFarToNear(bits.data(), static_cast<int>(bits.size()), order.data());
        EXPECT_EQ(order, Reference(bits));
    }
    const std::vector<uint32_t> two = Depths({2.0f, 2.0f});
    uint16_t order[2];
    SortFarToNear(two.data(), 2, order);
    EXPECT_EQ(order[0], 1);   // the later of two equal depths first
}

}  // namespace
