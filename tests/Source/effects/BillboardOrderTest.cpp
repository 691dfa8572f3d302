// The billboard queue's far-to-near order against a plain stable sort, over
// depth sets that take the bucket path and the radix path.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <numeric>
#include <random>
#include <vector>

#include "Source/effects/BillboardOrder.h"

namespace {

// The reference order. For depths {5, 9, 5} the ascending stable sort gives 0, 2, 1, and reversing
// that gives 1, 2, 0: farthest first, and of the two equal depths the later one first.
std::vector<uint16_t> Expected(const std::vector<float>& depths) {
    std::vector<uint16_t> order(depths.size());
    std::iota(order.begin(), order.end(), uint16_t{0});
    std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return depths[a] < depths[b]; });
    std::reverse(order.begin(), order.end());   // far first; equal depths later-queued first
    return order;
}

TEST(BillboardOrder, FarToNearWithEqualDepthsLaterQueuedFirst) {
    // The fixed seed repeats the same numbers on each run.
    std::mt19937 random(57);
    struct Case {
        const char* name;
        int count;
        float lo, hi;
        float step;   // > 0: depths rounded to it (many ties)
    };
    const Case cases[] = {
        {"one", 1, 3.0f, 3.0f, 0.0f},
        {"spread", 127, 5.0f, 13.0f, 0.0f},
        {"full queue", 300, 0.5f, 400.0f, 0.0f},
        {"narrow far column", 200, 100.0f, 100.5f, 0.0f},
        {"all equal", 150, 7.0f, 7.0f, 0.0f},
        {"ties in few buckets", 120, 2.0f, 60.0f, 8.0f},
        {"ties in many buckets", 250, 1.0f, 90.0f, 0.25f},
        {"two clusters", 64, 9.0f, 9.001f, 0.0f},
    };
    for (const Case& c : cases) {
        std::uniform_real_distribution<float> depth(c.lo, c.hi);
        std::vector<float> depths(static_cast<size_t>(c.count));
        for (size_t i = 0; i < depths.size(); ++i) {
            float d = depth(random);
            // With a step of 8 a depth of 3 rounds to 0 and is raised to 8, so that no depth is
            // zero.
            if (c.step > 0.0f) d = std::max(c.step * std::round(d / c.step), c.step);
            // Every second depth is moved 40 units out, which gives two tight groups with a wide
            // gap between them.
            if (std::string(c.name) == "two clusters" && i % 2 == 1) d += 40.0f;
            depths[i] = d;
        }
        std::vector<uint32_t> bits(depths.size());
        // The sort compares the floats' bits as integers. For positive floats the two orders
        // agree, so the cases use positive depths only.
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = std::bit_cast<uint32_t>(depths[i]);
        std::vector<uint16_t> order(depths.size());
        SortFarToNear(bits.data(), c.count, order.data());
        EXPECT_EQ(order, Expected(depths)) << c.name;
    }
}

}  // namespace
