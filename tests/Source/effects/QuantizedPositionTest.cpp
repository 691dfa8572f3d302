/*
 * Checks how a box set through SetQuantizationBox, which later QuantizePosition calls read, maps
 * positions to 16-bit codes: minimum to -32767, centre to 0, maximum to 32767.
 */
#include "Source/effects/QuantizedPosition.h"

#include <gtest/gtest.h>

#include <limits>

#include "Graphics/PC/PositionQuantisation.h"

TEST(QuantizedPositionTest, BoxCornersAndCentreMapToTheEndsAndZero) {
    // Minimum corner first, then maximum corner: x runs from -10 to 30, so its centre is 10, which
    // must give code 0.
    const float box[6] = {-10.0f, 2.0f, 100.0f, 30.0f, 6.0f, 612.0f};
    SetQuantizationBox(box);
    // One box: the renderer's decode reads what the effects set.
    EXPECT_FLOAT_EQ(GetPositionQuantisation().offset.z, 100.0f);
    struct Case {
        float x, y, z;
        int16_t ex, ey, ez;
    };
    const Case cases[] = {
        {-10.0f, 2.0f, 100.0f, -32767, -32767, -32767},
        {30.0f, 6.0f, 612.0f, 32767, 32767, 32767},
        {10.0f, 4.0f, 356.0f, 0, 0, 0},
        {-1000.0f, 1e9f, std::numeric_limits<float>::infinity(), -32767, 32767, 32767},   // clamped
    };
    for (const Case& c : cases) {
        // Starts at 1, a code no case expects, so an axis left unwritten fails.
        int16_t p[3] = {1, 1, 1};
        QuantizePosition(p, c.x, c.y, c.z);
        EXPECT_EQ(p[0], c.ex) << c.x;
        EXPECT_EQ(p[1], c.ey) << c.y;
        EXPECT_EQ(p[2], c.ez) << c.z;
    }

    // A flat axis has inverse step 0: every value lands on its minimum code.
    const float flat[6] = {0.0f, 5.0f, 0.0f, 1.0f, 5.0f, 1.0f};
    SetQuantizationBox(flat);
    EXPECT_EQ(GetPositionQuantisation().inverseStep.y, 0.0f);
    int16_t p[3];
    QuantizePosition(p, 0.5f, 7.0f, 1.0f);
    EXPECT_EQ(p[1], -32767);
    EXPECT_EQ(p[2], 32767);
}
