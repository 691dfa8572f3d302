// The cable strips: segment and point counts, the hook cable's points and
// wave, the tow span's points, and both vertex layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Source/weapons/CableStrip.h"
#include "base/CubicCurve.h"

namespace {

// Checks cable strips in the order their data flows: a length gives a count, the count gives
// points, and points with side vectors become two vertices each. Hook cables run straight with an
// optional wave, while tow spans follow a CubicCurve and take their sides from the view direction.
// Point buffers are fixed arrays of the maximum size, so the upper bounds on the counts also keep
// the writes inside them.
TEST(CableStrip, SegmentAndPointCountsFollowTheLengthWithinTheirBounds) {
    struct Row {
        float length;
        int hookSegments;
        int towPoints;
    } rows[] = {{10.0f, 80, 5},   {0.2f, 2, 2},  {60.0f, 80, 25}, {3.0f, 24, 2},  {5.0f, 40, 2},
                {0.0f, 2, 2},     {20.0f, 80, 10}, {1e30f, 80, 25}, {std::numeric_limits<float>::quiet_NaN(), 80, 25}};
    for (const Row& r : rows) {
        // The rows fit eight segments a metre held to 2..80: 3 gives 24, 0.2 gives 1.6 and so 2.
        // The bound has to come before the conversion to int, since 1e30 fits no int and NaN must
        // land on 80.
        EXPECT_EQ(HookCableSegments(r.length), r.hookSegments) << r.length;
        // Tow points fit one for two metres, cut down and held to 2..25: 5 gives 2.5 and so 2, 60
        // gives 30 and so 25.
        EXPECT_EQ(TowSpanPointCount(r.length), r.towPoints) << r.length;
    }
}

TEST(CableStrip, AHookCableRunsFromTheHookToTheStartAndItsWaveIsZeroAtBothEnds) {
    const Vector3 hook(0, 2, 10), start(0, 2, 0);
    Vector3 straight[kMaxHookCablePoints], waving[kMaxHookCablePoints];
    // 10 m gives 80 segments and therefore 81 points. The loops below read up to index 80, so a
    // wrong count has to stop the test here.
    ASSERT_EQ(HookCablePoints(hook, start, 0.0f, straight), 81);
    ASSERT_EQ(HookCablePoints(hook, start, 1.0f, waving), 81);
    for (const Vector3* p : {straight, waving}) {
        EXPECT_EQ(p[0].z, 10.0f);
        EXPECT_EQ(p[80].z, 0.0f);
    }
    float most = 0.0f;
    for (int k = 0; k <= 80; ++k) {
        EXPECT_NEAR(straight[k].z, 10.0f - 0.125f * static_cast<float>(k), 1e-4f) << k;
        EXPECT_EQ(straight[k].y, 2.0f) << k;
        // The wave moves the points along world up made perpendicular to the cable: here +-y only.
        EXPECT_NEAR(waving[k].x, 0.0f, 1e-5f) << k;
        EXPECT_NEAR(waving[k].z, straight[k].z, 1e-4f) << k;
        most = std::fmax(most, std::fabs(waving[k].y - 2.0f));
    }
    // Without a lower limit on the swing, a wave that never moved a point would pass the checks
    // above.
    EXPECT_GT(most, 0.1f);
    EXPECT_NEAR(waving[0].y, 2.0f, 1e-5f);
    // A cable of length 0, or not a number, draws nothing.
    EXPECT_EQ(HookCablePoints(hook, hook, 1.0f, waving), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(HookCablePoints(Vector3(nan, 0, 0), start, 1.0f, waving), 0);
}

TEST(CableStrip, ATowSpanHasPointsFromEndToEndWithItsTangents) {
    CubicCurve straight(Vector3(0, 0, 0), Vector3(0, 0, 60), Vector3(0, 0, 60), Vector3(0, 0, 60), 1.0f);
    Vector3 points[kMaxTowSpanPoints], tangents[kMaxTowSpanPoints];
    EXPECT_NEAR(CurveLength(straight), 60.0f, 1e-3f);
    // 60 m hits the cap of 25 points, so index 24 is the far end and 12 the middle. The tangents
    // keep the curve's own length, here 60, and are not unit vectors.
    ASSERT_EQ(TowSpanPoints(straight, points, tangents), 25);
    EXPECT_NEAR(points[0].z, 0.0f, 1e-4f);
    EXPECT_NEAR(points[24].z, 60.0f, 1e-3f);
    EXPECT_NEAR(tangents[12].z, 60.0f, 1e-3f);
    CubicCurve shortSpan(Vector3(0, 0, 0), Vector3(3, 0, 0), Vector3(3, 0, 0), Vector3(3, 0, 0), 1.0f);
    ASSERT_EQ(TowSpanPoints(shortSpan, points, tangents), 2);
    EXPECT_NEAR(points[1].x, 3.0f, 1e-4f);
}

TEST(CableStrip, ATowSpansSidesFaceTheCameraAndATangentAlongTheViewTakesTheUpAxis) {
    const Vector3 tangents[3] = {Vector3(3, 0, 0), Vector3(0, 0, 5), Vector3(0, 0, 0)};
    Vector3 sides[3];
    // The second tangent lies along the view and the third is zero, so neither has a usable cross
    // product; both must fall back to the up axis at the same 0.05 length.
    TowSpanSides(tangents, 3, Vector3(0, 0, 1), Vector3(0, 1, 0), sides);
    EXPECT_NEAR(sides[0].y, -0.05f, 1e-6f);   // (1, 0, 0) x (0, 0, 1) = (0, -1, 0)
    EXPECT_NEAR(D3DXVec3Length(&sides[0]), 0.05f, 1e-6f);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(sides[i].x, 0.0f) << i;
        EXPECT_NEAR(sides[i].y, 0.05f, 1e-6f) << i;
    }
}

TEST(CableStrip, BothLayoutsWriteTwoVerticesAPointWithAlternatingTextureAndThePackedOneFillsItsBox) {
    const Vector3 points[3] = {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(2, 4, 6)};
    const Vector3 side(0.5f, 0, 0);
    Vector3 lo, hi;
    // The margin of 1 has to cover the side offset of 0.5, because packed positions can only
    // express places inside the box.
    CableStripBox(points, 3, 1.0f, &lo, &hi);
    EXPECT_EQ(lo.x, -1.0f);
    EXPECT_EQ(hi.z, 7.0f);
    PackedCableVertex packed[6];
    FloatCableVertex floats[6];
    // One side vector serves the three points here, which is what the true argument selects.
    WriteCableStripPacked(points, &side, true, 3, 0x80CCCCCCu, lo, hi, packed);
    WriteCableStripFloat(points, &side, true, 3, 0x80CCCCCCu, floats);
    for (int k = 0; k < 3; ++k)
        for (int e = 0; e < 2; ++e) {
            // Vertices come in pairs: 2k is the point plus the side, 2k + 1 the point minus it.
            const PackedCableVertex& p = packed[2 * k + e];
            const FloatCableVertex& f = floats[2 * k + e];
            EXPECT_EQ(f.x, points[k].x + (e == 0 ? 0.5f : -0.5f));
            EXPECT_EQ(f.u, static_cast<float>(k & 1));
            EXPECT_EQ(f.v, static_cast<float>(e));
            // The packed layout stores texture coordinates as integers, with 2048 standing for
            // 1.0.
            EXPECT_EQ(p.u, (k & 1) * 2048);
            EXPECT_EQ(p.v, e * 2048);
            EXPECT_EQ(p.colour, 0x80CCCCCCu);
            EXPECT_EQ(f.colour, 0x80CCCCCCu);
            // Decompressed within one step of the box.
            const float x = lo.x + (static_cast<float>(p.x) + 32767.5f) * (hi.x - lo.x) / 65535.0f;
            // For x = 0.5 in the box -1..3: 1.5 / 4 * 65535 - 32767.5 is about -8191.9, and either
            // neighbouring integer decodes to within one step.
            EXPECT_NEAR(x, f.x, (hi.x - lo.x) / 65535.0f * 1.01f);
        }
    // The box's corners are the ends of the 16-bit range.
    const Vector3 corners[2] = {lo, hi};
    const Vector3 none(0, 0, 0);
    PackedCableVertex ends[4];
    WriteCableStripPacked(corners, &none, true, 2, 0, lo, hi, ends);
    // The exact ends are -32767.5 and 32767.5. They must lose their fraction toward zero, as 32768
    // would not fit 16 bits.
    EXPECT_EQ(ends[0].y, -32767);
    EXPECT_EQ(ends[2].y, 32767);
}

}  // namespace
