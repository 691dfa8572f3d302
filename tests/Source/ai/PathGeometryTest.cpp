// The steering's path geometry: look-ahead points on a leg, tangent points
// of a turning circle and the end of a rounded corner.
#include <gtest/gtest.h>

#include <cmath>

#include "Source/ai/PathGeometry.h"

namespace {

float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(PathGeometry, LookAheadAndTangentPoints) {
    // 5 m + 0.2 past the projection, at the unit's height; past the end: the end.
    const Vector3 a = GetLookAheadPoint(Vector3(0, 0, 0), Vector3(0, 3, 20), 5.0f, Vector3(1, 7, 4));
    EXPECT_NEAR(a.z, 9.2f, 1e-4f);
    EXPECT_NEAR(a.x, 0.0f, 1e-4f);
    EXPECT_EQ(a.y, 7.0f);
    EXPECT_EQ(GetLookAheadPoint(Vector3(0, 0, 0), Vector3(0, 0, 20), 5.0f, Vector3(0, 0, 18)).z, 20.0f);
    Vector3 p, d;
    ASSERT_TRUE(GetCircleTangentPoint(Vector3(0, 0, 0), Vector3(10, 0, 0), 5.0f, &p, &d, true));
    EXPECT_NEAR(Flat(p, Vector3(0, 0, 0)), 5.0f, 1e-4f);
    const Vector3 radius = p, line = p - Vector3(10, 0, 0);
    EXPECT_NEAR(radius.x * line.x + radius.z * line.z, 0.0f, 1e-3f) << "the line touches the circle";
    EXPECT_FALSE(GetCircleTangentPoint(Vector3(0, 0, 0), Vector3(3, 0, 0), 5.0f, &p, &d, true)) << "from inside";
}

TEST(PathGeometry, ARoundedCornerEndsAQuarterCircleOnBesideTheTurn) {
    const float r = 2.0f;
    struct Case {
        Vector3 previous, next;
        int side;
        float centreX;   // x of the turning circle's centre
        bool ahead;      // the end lies past the corner along the incoming way
    } cases[] = {
        {Vector3(0, 0, -10), Vector3(10, 0, 0), 0, r, true},     // a right turn: circle on the right
        {Vector3(0, 0, -10), Vector3(-10, 0, 0), 0, -r, true},   // a left turn
        {Vector3(0, 0, -10), Vector3(10, 0, 0), -1, -r, true},   // the side given holds
        {Vector3(0, 0, -1), Vector3(10, 0, 0), 0, -r, false},    // both centres near the start: the farther
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.next.x + 10.0f * k.side);
        const Vector3 corner(0, 1, 0);
        const Vector3 end = RoundPathCorner(k.previous, corner, k.next, r, k.side);
        EXPECT_EQ(end.y, 1.0f);
        const Vector3 centre(k.centreX, 1, 0);
        if (k.ahead) {
            EXPECT_NEAR(Flat(end, centre), r, 1e-3f) << "on the circle";
            EXPECT_GT(end.z, 0.0f);
        }
        EXPECT_TRUE(std::isfinite(end.x) && std::isfinite(end.z));
    }
    // A right turn from far back: the end is where the way leaves the circle, near (r, r).
    const Vector3 end = RoundPathCorner(Vector3(0, 0, -1000), Vector3(0, 0, 0), Vector3(10, 0, 0), r, 0);
    EXPECT_NEAR(end.x, r, 1e-2f);
    EXPECT_NEAR(end.z, r, 1e-2f);
}

}  // namespace
