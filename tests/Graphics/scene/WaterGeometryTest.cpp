// The water's generated geometry on the recording device: grid strips, the
// splash rings' opacity over their life and the wake of a moving ring.
#include "Graphics/scene/WaterGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/WaterData.h"
#include "support/RecordingRenderDevice.h"

namespace {

// The alpha sits in the top byte of the packed colour, so 255 reads as 1.0 and one step is 1/255.
float AlphaOf(const WaterVertex& v) { return static_cast<float>(v.colour >> 24) / 255.0f; }

// An empty list gives 0, the same as a wholly transparent ring, so a caller that needs a ring
// checks the size first.
float PeakAlpha(const std::vector<WaterVertex>& v) {
    float a = 0.0f;
    for (const WaterVertex& w : v) a = std::max(a, AlphaOf(w));
    return a;
}

TEST(WaterGeometry, GridStripsJoinTheirRowPairsAndSmallGridsAreNotBuilt) {
    // The cells' primitives need an open device, and each one is released before the device closes
    // at the end.
    OpenRecordingRenderDevice(RecordingProfile::FixedFunction());
    // The counts fit (rows - 1) x 2 x columns plus 2 joining indices between strips: 9 x 5 gives 8
    // x 10 + 7 x 2 = 94, and 2 x 2 has a single strip and no join.
    struct Case {
        uint32_t rows, columns, indices;
    } cases[] = {{2, 2, 4}, {3, 3, 14}, {17, 17, 574}, {9, 5, 94}};
    for (const Case& c : cases) {
        EXPECT_EQ(WaterGridIndexCount(c.rows, c.columns), c.indices) << c.rows << "x" << c.columns;
        std::vector<uint16_t> ix(c.indices);
        BuildWaterGridIndices(c.rows, c.columns, ix.data());
        // Every triangle of the strip that is not degenerate spans two neighbouring rows.
        for (size_t i = 2; i < ix.size(); ++i) {
            const uint16_t a = ix[i - 2], b = ix[i - 1], d = ix[i];
            // Repeated indices make the zero-area triangles that join one row pair to the next;
            // they may span other rows and are passed over.
            if (a == b || b == d || a == d) continue;
            // Vertices are numbered row by row, so index / columns is the row: with 3 columns, 2
            // lies in row 0 and 3 in row 1.
            const uint32_t lo = std::min({a, b, d}) / c.columns, hi = std::max({a, b, d}) / c.columns;
            EXPECT_EQ(hi - lo, 1u) << i;
        }
        pcRedPrimitive* grid = BuildWaterCellGrid(c.rows, c.columns);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->indexCount_, c.indices);
        // A strip of n indices holds n - 2 triangles, the degenerate ones included: 14 indices
        // count as 12.
        EXPECT_EQ(grid->primitiveCount_, c.indices - 2);
        EXPECT_EQ(grid->vertexCount_, c.rows * c.columns);
        EXPECT_FLOAT_EQ(grid->boundsMax_[1], 1.0f);
        grid->Release();
    }
    // One row or one column encloses no cell, so there is no grid to return.
    EXPECT_EQ(BuildWaterCellGrid(1, 8), nullptr);
    EXPECT_EQ(BuildWaterCellGrid(8, 1), nullptr);
    CloseRenderDevice();
}

TEST(WaterGeometry, AStillRingFadesInOverItsFirstSixthAndOutByItsEnd) {
    std::vector<WaterVertex> v;
    // The values fit a peak at 15% of the life, of life / 4 but at most 0.75: life 1.5 peaks at
    // 0.375, life 6 is held at 0.75. From there the fade to the end is linear: at age 1.725 of 3,
    // half of the remaining 2.55 is gone, which leaves 0.375.
    struct Case {
        float life, age, alpha;
    } cases[] = {
        {3.0f, 0.0f, 0.0f},   {3.0f, 0.45f, 0.75f}, {1.5f, 0.225f, 0.375f}, {6.0f, 0.9f, 0.75f},   // never above 0.75
        {3.0f, 3.0f, 0.0f},   {3.0f, 1.725f, 0.375f},
    };
    for (const Case& c : cases) {
        BuildWaterRing(false, Vector3(1, 2, 3), 1.0f, nullptr, c.life, c.age, &v);
        ASSERT_EQ(v.size(), 82u);
        // Alpha is stored in 8 bits, so the tolerance allows one and a half steps.
        EXPECT_NEAR(PeakAlpha(v), c.alpha, 1.5f / 255.0f) << c.life << " " << c.age;
    }
    // The vector still holds the last case's 82 vertices, so an empty result also shows that the
    // builder clears it.
    BuildWaterRing(false, Vector3(1, 2, 3), 1.0f, nullptr, 3.0f, 3.5f, &v);
    EXPECT_TRUE(v.empty());   // past its end
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with everything, so a plain life <= 0 test would let it through.
    for (float life : {0.0f, -1.0f, nan}) {
        BuildWaterRing(false, Vector3(1, 2, 3), 1.0f, nullptr, life, 0.1f, &v);
        EXPECT_TRUE(v.empty()) << life;
    }
    // A young ring's inner radius clamps to the centre; the bump ring is wider.
    BuildWaterRing(false, Vector3(0, 0, 0), 0.0f, nullptr, 3.0f, 0.45f, &v);
    // Inner 0 with v 0.5 beside outer 0.35 fits a band from -0.35 to 0.35 cut off at the centre,
    // halfway across the texture.
    EXPECT_FLOAT_EQ(v[0].position.x, 0.0f);
    EXPECT_FLOAT_EQ(v[0].v, 0.5f);
    EXPECT_FLOAT_EQ(v[1].position.x, 0.35f);
    EXPECT_FLOAT_EQ(v[1].position.y, 0.01f);
    BuildWaterRing(true, Vector3(0, 0, 0), 2.0f, nullptr, 3.0f, 0.45f, &v);
    EXPECT_FLOAT_EQ(v[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ(v[1].position.x, 2.5f);
    // The first vertex lies along +x from the centre, so its tangent runs along z and its binormal
    // points back inwards.
    EXPECT_FLOAT_EQ(v[0].tangent.z, 1.0f);
    EXPECT_FLOAT_EQ(v[0].binormal.x, -1.0f);
}

// The direction cosine (with the motion) of the ring's strongest vertex.
float StrongestCosine(const std::vector<WaterVertex>& v, const Vector3& centre, const Vector3& motion) {
    // Starting below any alpha lets the first vertex count even at 0; on a tie the earlier vertex
    // stays.
    float best = -1.0f, cosine = 0.0f;
    for (const WaterVertex& w : v) {
        const Vector3 d = Normalized(Vector3(w.position.x - centre.x, 0.0f, w.position.z - centre.z));
        // Only the horizontal motion counts, and it must not be zero because the cosine is divided
        // by its length.
        const float m = std::sqrt(motion.x * motion.x + motion.z * motion.z);
        if (AlphaOf(w) > best) {
            best = AlphaOf(w);
            cosine = (d.x * motion.x + d.z * motion.z) / m;
        }
    }
    return cosine;
}

TEST(WaterGeometry, AMovingRingLeadsBelowWadingSpeedAndTrailsAWakeAboveIt) {
    const Vector3 centre(5, 0, 5);
    std::vector<WaterVertex> v;
    // k = 0.5: strongest straight ahead.
    Vector3 slow(0.75f, 0.0f, 0.0f);
    BuildWaterRing(false, centre, 2.0f, &slow, 3.0f, 0.45f, &v);
    ASSERT_FALSE(v.empty());
    // These starting values make a missing direction fail: with no vertex straight behind, behind
    // stays 1 and cannot be less than ahead.
    float ahead = 0.0f, strongest = 0.0f, behind = 1.0f;
    for (const WaterVertex& w : v) {
        const Vector3 d = Normalized(Vector3(w.position.x - centre.x, 0.0f, w.position.z - centre.z));
        strongest = std::max(strongest, AlphaOf(w));
        if (d.x > 0.999f) ahead = std::max(ahead, AlphaOf(w));
        if (d.x < -0.999f) behind = std::min(behind, AlphaOf(w));
    }
    EXPECT_GT(strongest, 0.0f);
    EXPECT_FLOAT_EQ(ahead, strongest);
    EXPECT_LT(behind, ahead);
    // k = 2: strongest where cos = 1/2, on both sides.
    Vector3 fast(0.0f, 0.0f, 3.0f);
    BuildWaterRing(false, centre, 2.0f, &fast, 3.0f, 0.45f, &v);
    ASSERT_FALSE(v.empty());
    // The ring has a limited number of directions, so its strongest vertex only comes near the 60
    // degrees that cos = 1/2 asks for.
    EXPECT_NEAR(StrongestCosine(v, centre, fast), 0.5f, 0.1f);
    // Only the weighted directions draw: no vertex faces straight back with any alpha.
    for (const WaterVertex& w : v) {
        const Vector3 d = Normalized(Vector3(w.position.x - centre.x, 0.0f, w.position.z - centre.z));
        if (d.z < -0.9f) EXPECT_EQ(w.colour >> 24, 0u);
    }
    // Falling straight down: the direction (1, 0) with a narrow weighting.
    Vector3 down(0.0f, -3.0f, 0.0f);
    BuildWaterRing(true, centre, 2.0f, &down, 3.0f, 0.45f, &v);
    Vector3 zero(0, 0, 0);
    std::vector<WaterVertex> none;
    // A zero motion vector is not the same as a null pointer: null draws a still ring, zero draws
    // nothing.
    BuildWaterRing(true, centre, 2.0f, &zero, 3.0f, 0.45f, &none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
