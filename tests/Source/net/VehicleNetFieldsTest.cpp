// The vehicles' shared replication pieces: a read matrix goes on the object
// only when its three axes and its position are finite.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "Source/net/VehicleNetFields.h"
#include "Source/objects/GameObject.h"
#include "base/NameHash.h"

namespace {

Matrix4 Placed(float x) {
    Matrix4 m = Matrix4::Identity();
    m.Row(3) = Vector3(x, 2.0f, -3.0f);
    return m;
}

bool SameBits(const Matrix4& a, const Matrix4& b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::signbit(a.m[r][c]) != std::signbit(b.m[r][c]) ||
                !(a.m[r][c] == b.m[r][c] || (std::isnan(a.m[r][c]) && std::isnan(b.m[r][c]))))
                return false;
    return true;
}

// Every entry of the matrix in turn takes each value; the reference is the entry-by-entry finiteness of the
// three axes and the position (the fourth column is not looked at).
TEST(VehicleNetFields, AReadMatrixIsAppliedOnlyWhenItsAxesAndPositionAreFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {std::nanf(""), -std::nanf(""), inf, -inf, FLT_MAX, -FLT_MAX, -0.0f, FLT_TRUE_MIN, 1e-30f};
    GameObject object{HashName("tst_vehicle")};
    int refused = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (const float v : values) {
                SCOPED_TRACE(testing::Message() << "[" << r << "][" << c << "] = " << v);
                const Matrix4 before = Placed(static_cast<float>(4 * r + c));
                object.SetMatrix(before);
                Matrix4 m = Placed(100.0f);
                m.m[r][c] = v;
                const bool expected = c == 3 || std::isfinite(v);
                EXPECT_EQ(ApplyReadMatrix(object, m), expected);
                EXPECT_TRUE(SameBits(object.GetMatrix(), expected ? m : before));
                refused += expected ? 0 : 1;
            }
    EXPECT_EQ(refused, 12 * 4);
    // Several entries at once, and a finite matrix of extreme values.
    Matrix4 m = Placed(FLT_MAX);
    m.m[0][0] = -FLT_MAX;
    m.m[2][1] = FLT_TRUE_MIN;
    EXPECT_TRUE(ApplyReadMatrix(object, m));
    EXPECT_TRUE(SameBits(object.GetMatrix(), m));
    m.m[1][2] = inf;
    m.m[3][0] = -inf;
    EXPECT_FALSE(ApplyReadMatrix(object, m));
}

}  // namespace
