// Render-interpolation slots: empty and single-store slots, blending of
// matrices, values and vectors by the tick fraction, wrapped values, and
// slot and index checks.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/CapturedLog.h"
#include "platform/d3d9/D3DXMath.h"
#include "Source/net/NetTickLoop.h"
#include "Source/objects/InterpolationSlots.h"

namespace {

// Builds the expected pose for the blend tests. The rotation must be written first, because
// D3DXMatrixRotationZ fills the whole matrix and would clear the translation, which sits in row 3.
Matrix4 Placed(float angleZ, float x, float y, float z) {
    Matrix4 m;
    D3DXMatrixRotationZ(&m, angleZ);
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Compares element by element with a tolerance, since blended rotations go through trigonometry
// and rounding. Results that must come back unblended are compared with EXPECT_EQ instead.
void ExpectMatrixNear(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << "row " << r << " column " << c;
}

// Values that no test stores. An output that still holds them after a getter call shows that the
// getter left it untouched.
const Matrix4 kSentinel(9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
const Vector3 kSentinelVector(-7.0f, -7.0f, -7.0f);

class InterpolationSlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInterpolationSlots();
        // At one half, a blend with a missing or zero entry shows up: a single stored 10 would
        // read as 5.
        SetNetTickFraction(0.5f);
    }
    void TearDown() override {
        ResetInterpolationSlots();
        // The fraction is global state, so it is put back for tests outside this fixture.
        SetNetTickFraction(0.0f);
    }

    // One network tick: matrix first, then values and vector.
    static void Tick(int slot, const Matrix4& m, float v0, float v1, float v2, const Vector3& v) {
        StoreInterpolatedMatrix(slot, &m);
        StoreInterpolatedValue(v0, slot, 0);
        StoreInterpolatedValue(v1, slot, 1);
        StoreInterpolatedValue(v2, slot, 2);
        StoreInterpolatedVector(slot, &v);
    }

    // Every getter on a slot that must read as empty.
    static void ExpectEmpty(int slot) {
        // Empty slots answer in two ways: the matrix and vector getters leave the output alone,
        // while the scalar getters return 0.
        Matrix4 m = kSentinel;
        GetInterpolatedMatrix(slot, &m);
        EXPECT_EQ(m, kSentinel);
        Vector3 v = kSentinelVector;
        GetInterpolatedVector(slot, &v);
        EXPECT_EQ(v, kSentinelVector);
        for (int i = 0; i < kInterpolatedValueCount; ++i) {
            EXPECT_EQ(GetInterpolatedValue(slot, i), 0.0f);
            EXPECT_EQ(GetPreviousInterpolatedValue(slot, i), 0.0f);
            // Starts as true so that the check below passes only if the getter writes the flag
            // even for an empty slot.
            bool wrapped = true;
            EXPECT_EQ(GetInterpolatedWrappedValue(slot, i, 360.0f, 1.0f, &wrapped), 0.0f);
            EXPECT_FALSE(wrapped);
        }
        EXPECT_EQ(GetLatestValue2(slot), 0.0f);
    }
};

TEST_F(InterpolationSlotsTest, UnusedAndResetSlotsReadEmpty) {
    ExpectEmpty(5);
    Tick(5, Placed(0.3f, 1, 2, 3), 1, 2, 3, {1, 1, 1});
    // The second tick makes the vector readable too, since it needs two stores. The null store
    // below therefore has every kind of data to clear.
    Tick(5, Placed(0.6f, 4, 5, 6), 4, 5, 6, {2, 2, 2});
    // A null matrix empties the whole slot, values and vector included, not just its matrix.
    StoreInterpolatedMatrix(5, nullptr);
    ExpectEmpty(5);
    ExpectEmpty(-1);
}

TEST_F(InterpolationSlotsTest, OneStoreYieldsTheStoredDataUnblended) {
    // Not a rotation: a single store is handed back as it is.
    const Matrix4 stored(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1);
    // 63 is the highest valid slot; 64 is rejected in the out-of-range test.
    Tick(63, stored, 10.0f, 350.0f, 30.0f, {1, 2, 3});
    Matrix4 m = kSentinel;
    GetInterpolatedMatrix(63, &m);
    EXPECT_EQ(m, stored);
    EXPECT_EQ(GetInterpolatedValue(63, 0), 10.0f);
    // With a single store there is no older entry, so the previous value falls back to the stored
    // one.
    EXPECT_EQ(GetPreviousInterpolatedValue(63, 1), 350.0f);
    EXPECT_EQ(GetLatestValue2(63), 30.0f);
    bool wrapped = true;
    EXPECT_EQ(GetInterpolatedWrappedValue(63, 1, 360.0f, 1.0f, &wrapped), 350.0f);
    EXPECT_FALSE(wrapped);
    // The vector needs two stores.
    Vector3 v = kSentinelVector;
    GetInterpolatedVector(63, &v);
    EXPECT_EQ(v, kSentinelVector);
}

TEST_F(InterpolationSlotsTest, MatrixBlendsRotationAndPosition) {
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    const Matrix4 older = Placed(0.0f, 0, 0, 0);
    const Matrix4 newest = Placed(quarter, 10, 20, -4);
    StoreInterpolatedMatrix(2, &older);
    StoreInterpolatedMatrix(2, &newest);

    struct Case { float f; Matrix4 want; };
    const Case cases[] = {
        {0.0f, older},
        {0.5f, Placed(quarter / 2.0f, 5, 10, -2)},
        {0.25f, Placed(quarter / 4.0f, 2.5f, 5, -1)},
        {1.0f, newest},
    };
    for (const Case& c : cases) {
        SetNetTickFraction(c.f);
        Matrix4 m = kSentinel;
        GetInterpolatedMatrix(2, &m);
        SCOPED_TRACE(c.f);
        ExpectMatrixNear(m, c.want);
    }

    // A third store replaces the older entry: the blend runs from the second to the third.
    const Matrix4 third = Placed(-quarter, 0, 0, 8);
    StoreInterpolatedMatrix(2, &third);
    SetNetTickFraction(0.0f);
    Matrix4 m;
    GetInterpolatedMatrix(2, &m);
    ExpectMatrixNear(m, newest);
    SetNetTickFraction(0.5f);
    GetInterpolatedMatrix(2, &m);
    // The two turns, 90 and -90 degrees, are equally far apart both ways round, and the test
    // expects the path through 0 rather than through 180. Position z runs from -4 to 8, so its
    // middle is 2.
    ExpectMatrixNear(m, Placed(0.0f, 5, 10, 2));
}

TEST_F(InterpolationSlotsTest, ValuesAndVectorBlendBetweenTheLastTwoTicks) {
    Tick(7, Placed(0, 0, 0, 0), 10.0f, 100.0f, 1.0f, {0, 0, 0});
    Tick(7, Placed(0, 0, 0, 0), 20.0f, 200.0f, 2.0f, {4, -8, 2});
    SetNetTickFraction(0.25f);
    // The blend is older + f * (newest - older): 10 + 0.25 * (20 - 10) = 12.5.
    EXPECT_FLOAT_EQ(GetInterpolatedValue(7, 0), 12.5f);
    EXPECT_FLOAT_EQ(GetInterpolatedValue(7, 1), 125.0f);
    EXPECT_FLOAT_EQ(GetInterpolatedValue(7, 2), 1.25f);
    EXPECT_FLOAT_EQ(GetPreviousInterpolatedValue(7, 0), 10.0f);
    // This getter ignores the tick fraction: it gives the newest 2.0, where the blended read above
    // gives 1.25.
    EXPECT_FLOAT_EQ(GetLatestValue2(7), 2.0f);
    Vector3 v;
    GetInterpolatedVector(7, &v);
    EXPECT_EQ(v, Vector3(1, -2, 0.5f));

    Tick(7, Placed(0, 0, 0, 0), 40.0f, 0.0f, 3.0f, {8, 0, 2});
    // The third tick pushes out the first, so the blend now starts at 20: 20 + 0.25 * 20 = 25.
    EXPECT_FLOAT_EQ(GetInterpolatedValue(7, 0), 25.0f);
    EXPECT_FLOAT_EQ(GetPreviousInterpolatedValue(7, 0), 20.0f);
    GetInterpolatedVector(7, &v);
    EXPECT_EQ(v, Vector3(5, -6, 2));
}

// When the newest value lies against the given direction, the range is added or subtracted before
// blending. 350 to 10 going up becomes 350 to 370: a quarter gives 355, three quarters give 365,
// which is brought back to 5. The flag is true only while a wrapping blend is still on the older
// value's side of the seam, so it is false at 5.
TEST_F(InterpolationSlotsTest, WrappedValues) {
    struct Case { float older, newest, direction, f, want; bool wrapped; };
    const Case cases[] = {
        {350, 10, 1, 0.25f, 355, true},     // increasing across 360
        {350, 10, 1, 0.75f, 5, false},
        {10, 350, -1, 0.25f, 5, true},      // decreasing across 0
        {10, 350, -1, 0.75f, 355, false},
        {10, 20, 1, 0.5f, 15, false},       // moving the known way: plain blend
        {20, 10, -1, 0.5f, 15, false},
        {10, 350, 1, 0.5f, 180, false},
        {30, 30, -1, 0.5f, 30, false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty slot, so its two ticks are the only entries the blend can
        // see.
        ResetInterpolationSlots();
        Tick(0, Matrix4::Identity(), c.older, 0, 0, {});
        Tick(0, Matrix4::Identity(), c.newest, 0, 0, {});
        SetNetTickFraction(c.f);
        // Starts as the opposite of the expected flag, so a call that fails to write it cannot
        // pass.
        bool wrapped = !c.wrapped;
        EXPECT_NEAR(GetInterpolatedWrappedValue(0, 0, 360.0f, c.direction, &wrapped), c.want, 1e-4f)
            << c.older << " -> " << c.newest << " direction " << c.direction << " f " << c.f;
        EXPECT_EQ(wrapped, c.wrapped) << c.older << " -> " << c.newest << " f " << c.f;
    }
}

TEST_F(InterpolationSlotsTest, SlotsAreIndependent) {
    Tick(0, Placed(0, 1, 0, 0), 1, 1, 1, {1, 1, 1});
    Tick(0, Placed(0, 3, 0, 0), 3, 3, 3, {3, 3, 3});
    Tick(1, Placed(0, 9, 0, 0), 9, 9, 9, {9, 9, 9});
    // Slot 0 blends 1 and 3 to 2, while slot 1 has one store and returns it unblended. A shared
    // store count or entry would change one of them.
    EXPECT_FLOAT_EQ(GetInterpolatedValue(0, 1), 2.0f);
    EXPECT_FLOAT_EQ(GetInterpolatedValue(1, 1), 9.0f);
    ExpectEmpty(2);
}

TEST_F(InterpolationSlotsTest, OutOfRangeSlotsAndIndicesAreIgnoredAndLoggedOnce) {
    CapturedLog log;
    const Matrix4 m = Placed(0.5f, 1, 2, 3);
    const Vector3 v(1, 2, 3);
    // Slot 64 comes twice and each pass makes four bad stores. These twelve calls may log only
    // three lines, as the null matrix shares its warning with the other matrix stores.
    for (int slot : {64, 1000, 64}) {
        StoreInterpolatedMatrix(slot, &m);
        StoreInterpolatedMatrix(slot, nullptr);
        StoreInterpolatedValue(1.0f, slot, 0);
        StoreInterpolatedVector(slot, &v);
    }
    EXPECT_EQ(log.Count(), 3u) << log.All();   // once per store kind
    EXPECT_TRUE(log.Contains("StoreInterpolatedMatrix")) << log.All();

    // Value indices beyond the three values (the value warning is already spent).
    Tick(3, m, 5, 6, 7, v);
    StoreInterpolatedValue(99.0f, 3, 3);
    StoreInterpolatedValue(99.0f, 3, -1);
    EXPECT_EQ(log.Count(), 3u) << log.All();
    // The rejected indices 3 and -1 must not spill into neighbouring values, so the first and last
    // still read as stored.
    EXPECT_EQ(GetInterpolatedValue(3, 0), 5.0f);
    EXPECT_EQ(GetLatestValue2(3), 7.0f);
    EXPECT_EQ(GetInterpolatedValue(3, 3), 0.0f);
    EXPECT_EQ(GetPreviousInterpolatedValue(3, -1), 0.0f);
    bool wrapped = true;
    EXPECT_EQ(GetInterpolatedWrappedValue(3, 3, 360.0f, 1.0f, &wrapped), 0.0f);
    EXPECT_FALSE(wrapped);

    // Negative slots mean "no slot": silent.
    StoreInterpolatedMatrix(-1, &m);
    StoreInterpolatedValue(1.0f, -5, 0);
    StoreInterpolatedVector(-1, &v);
    EXPECT_EQ(log.Count(), 3u) << log.All();

    ExpectEmpty(64);
    ExpectEmpty(1000);
    ExpectEmpty(-1);
}

// Needs the value warning unspent, so a warning raised in an earlier test must not carry over into
// this one.
TEST_F(InterpolationSlotsTest, BadValueIndexIsLogged) {
    CapturedLog log;
    Tick(3, Matrix4::Identity(), 5, 6, 7, {});
    StoreInterpolatedValue(99.0f, 3, 3);
    StoreInterpolatedValue(99.0f, 3, 7);
    EXPECT_EQ(log.Count(), 1u) << log.All();
    // Two bad indices give one line, and it names the first of them, 3, not 7.
    EXPECT_TRUE(log.Contains("index 3")) << log.All();
    EXPECT_EQ(GetLatestValue2(3), 7.0f);
}

}  // namespace
