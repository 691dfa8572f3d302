/*
 * Fires segments and swept spheres at the collision primitives and compares hit fraction, surface
 * normal and yes/no answer with values worked out by hand. The large table goes through
 * SweepSegment on a placed CollisionPrimitive and, for plain rays, puts the same question to
 * TestSegment, so both must agree. The smaller tests call free functions such as RayBoxLocal,
 * RayUprightCylinder and SphereTouchesBox directly. A hit is a fraction of the segment length, and
 * 1 stands for no hit. The tests share no changing state, so their order does not matter.
 */
#include "Source/collision/PrimitiveRayTests.h"

#include <cmath>

#include <gtest/gtest.h>

#include "Source/collision/CollisionPrimitive.h"
#include "PrimitiveTestHelpers.h"

using namespace primtest;

namespace {

const Vector3 kPlusX(1, 0, 0);

// Rows fill this by position, so the order of the members is part of the table. A miss leaves the
// normal as {}, which is not compared.
struct RayCase {
    const char* name;
    CollisionPrimitive shape;
    // Placement of the shape. An upright cylinder takes its position from it but not its rotation,
    // which one row checks with a 90 degree turn.
    Matrix4 matrix;
    Vector3 start;
    Vector3 direction;  // normalised by the test
    float length;
    // Zero or less means a plain ray. Worked sweep: radius 0.5 against a unit sphere at the origin
    // makes a sphere of 1.5; a line at y = 1.2 meets it at x = -sqrt(2.25 - 1.44) = -0.9. The
    // start moves from -5 back to -5.5, so the distance is 4.6 and the fraction of 10 is 0.46. The
    // normal is (-0.9, 1.2) / 1.5 = (-0.6, 0.8).
    float sweepRadius;
    float fraction;  // 1 = no hit
    Vector3 normal;
};

// Also builds expected normals inside the table: the slanted ellipsoid with half axes 2, 1, 1 is
// hit where x = -y, and there the gradient (x/4, y) points along (-0.25, 1, 0).
Vector3 Unit(const Vector3& v)
{
    Vector3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

}  // namespace

TEST(PrimitiveRay, HitsAndMissesOfEveryShape)
{
    // Sine and cosine of 45 degrees, the normal's components where a diagonal ray meets the round
    // side of the lying cylinder.
    const float r2 = 0.70710678f;
    // Fractions are distance over length: from x = -5 to a unit sphere's surface at -1 is 4, and 4
    // / 10 = 0.4. Cylinder heights are full heights, so Upright(1, 2) has its caps at y = 1 and
    // -1. Starting inside differs by kind: a sphere answers fraction 0 with a normal from the
    // start towards its centre, or +x when both coincide, while the ellipsoid, box and oriented
    // cylinder rows expect no hit.
    const RayCase cases[] = {
        // Sphere.
        {"sphere head on", Sphere(1), At(0, 0, 0), {-5, 0, 0}, kPlusX, 10, 0, 0.4f, {-1, 0, 0}},
        {"sphere grazed", Sphere(1), At(0, 0, 0), {-5, 1, 0}, kPlusX, 10, 0, 0.5f, {0, 1, 0}},
        {"sphere passed by", Sphere(1), At(0, 0, 0), {-5, 1.01f, 0}, kPlusX, 10, 0, 1, {}},
        {"sphere behind", Sphere(1), At(0, 0, 0), {5, 0, 0}, kPlusX, 10, 0, 1, {}},
        {"sphere out of reach", Sphere(1), At(0, 0, 0), {-5, 0, 0}, kPlusX, 3.9f, 0, 1, {}},
        {"sphere from inside", Sphere(2), At(0, 1, 0), {0, 0, 0}, kPlusX, 10, 0, 0.0f, {0, 1, 0}},
        {"sphere from its centre", Sphere(2), At(0, 0, 0), {0, 0, 0}, kPlusX, 10, 0, 0.0f, {1, 0, 0}},
        // Ellipsoid.
        {"ellipsoid from below", Ellipsoid(1, 2, 1), At(0, 0, 0), {0, -5, 0}, {0, 1, 0}, 10, 0, 0.3f, {0, -1, 0}},
        {"ellipsoid turned", Ellipsoid(1, 2, 1), Turned('z', 90), {-5, 0, 0}, kPlusX, 10, 0, 0.3f, {-1, 0, 0}},
        {"ellipsoid slanted", Ellipsoid(2, 1, 1), At(0, 0, 0), {-5, 5, 0}, {1, -1, 0}, 20, 0,
         (5.0f * 1.41421356f - std::sqrt(1.6f)) / 20.0f, Unit(Vector3(-0.25f, 1, 0))},
        {"ellipsoid missed", Ellipsoid(1, 2, 1), At(0, 0, 0), {-5, 0, 1.1f}, kPlusX, 10, 0, 1, {}},
        {"ellipsoid from inside", Ellipsoid(1, 2, 1), At(0, 0, 0), {0, 1, 0}, kPlusX, 10, 0, 1, {}},
        {"ellipsoid receding", Ellipsoid(1, 2, 1), At(0, 0, 0), {-5, 0, 0}, {-1, 0, 0}, 10, 0, 1, {}},
        {"ellipsoid short", Ellipsoid(1, 2, 1), At(0, 0, 0), {-5, 0, 0}, kPlusX, 3.9f, 0, 1, {}},
        // Box.
        {"box head on", Box(1, 1, 1), At(0, 0, 0), {-5, 0, 0}, kPlusX, 10, 0, 0.4f, {-1, 0, 0}},
        {"box from above", Box(1, 1, 1), At(0, 0, 0), {0.5f, 5, 0.5f}, {0, -1, 0}, 10, 0, 0.4f, {0, 1, 0}},
        {"box turned", Box(1, 1, 3), Turned('y', 90), {-5, 0, 0}, kPlusX, 10, 0, 0.2f, {-1, 0, 0}},
        {"box slanted onto top", Box(1, 1, 1), At(0, 0, 0), {-2.5f, 3, 0}, {1, -1, 0}, 10, 0, 2.0f * 1.41421356f / 10,
         {0, 1, 0}},
        {"box along a face plane", Box(1, 1, 1), At(0, 0, 0), {-5, 1, 0}, kPlusX, 10, 0, 0.4f, {-1, 0, 0}},
        {"box parallel beyond a face", Box(1, 1, 1), At(0, 0, 0), {-5, 2, 0}, kPlusX, 10, 0, 1, {}},
        {"box from inside", Box(1, 1, 1), At(0, 0, 0), {0.5f, 0, 0}, kPlusX, 10, 0, 1, {}},
        {"box past the end", Box(1, 1, 1), At(20, 0, 0), {-5, 0, 0}, kPlusX, 10, 0, 1, {}},
        // Upright cylinder.
        {"upright side", Upright(1, 2), At(0, 0, 0), {-5, 0, 0}, kPlusX, 10, 0, 0.4f, {-1, 0, 0}},
        {"upright top cap", Upright(1, 2), At(0, 0, 0), {0.5f, 5, 0}, {0, -1, 0}, 10, 0, 0.4f, {0, 1, 0}},
        {"upright bottom cap", Upright(1, 2), At(0, 0, 0), {0, -5, 0.5f}, {0, 1, 0}, 10, 0, 0.4f, {0, -1, 0}},
        {"upright past the cap onto the side", Upright(1, 2), At(0, 0, 0), {3.5f, 3, 0}, {-1, -1, 0}, 10, 0,
         2.5f * 1.41421356f / 10, {1, 0, 0}},
        {"upright over the top", Upright(1, 2), At(0, 0, 0), {-5, 1.5f, 0}, kPlusX, 10, 0, 1, {}},
        {"upright climbing out of the band", Upright(1, 2), At(0, 0, 0), {-5, 0, 0}, Unit(Vector3(1, 0.5f, 0)), 10,
         0, 1, {}},
        {"upright vertical ray beside it", Upright(1, 2), At(0, 0, 0), {1.5f, 5, 0}, {0, -1, 0}, 10, 0, 1, {}},
        {"upright ignores the matrix turn", Upright(1, 2), Turned('z', 90), {-5, 0, 0}, kPlusX, 10, 0, 0.4f,
         {-1, 0, 0}},
        // Oriented cylinder lying along x (its up row is -x).
        {"oriented cap", Oriented(1, 4), Turned('z', 90), {5, 0, 0}, {-1, 0, 0}, 10, 0, 0.3f, {1, 0, 0}},
        {"oriented side", Oriented(1, 4), Turned('z', 90), {0, 5, 0}, {0, -1, 0}, 10, 0, 0.4f, {0, 1, 0}},
        {"oriented side, diagonal", Oriented(1, 4), Turned('z', 90), {1, 5, 5}, Unit(Vector3(0, -1, -1)), 20, 0,
         (5.0f * 1.41421356f - 1.0f) / 20, {0, r2, r2}},
        {"oriented missed", Oriented(1, 4), Turned('z', 90), {2.5f, 5, 0}, {0, -1, 0}, 10, 0, 1, {}},
        {"oriented from inside", Oriented(1, 4), Turned('z', 90), {1.5f, 0, 0}, {0, -1, 0}, 10, 0, 1, {}},
        // Sweeps: the start moves back by the radius, the shape grows by it.
        {"sweep onto a sphere", Sphere(1), At(3, 0, 0), {0, 0, 0}, kPlusX, 10, 0.5f, 0.2f, {-1, 0, 0}},
        {"sweep past a sphere's edge", Sphere(1), At(0, 0, 0), {-5, 1.2f, 0}, kPlusX, 10, 0.5f, 0.46f,
         {-0.6f, 0.8f, 0}},
        {"sweep past an ellipsoid's edge", Ellipsoid(1, 1, 1), At(0, 0, 0), {-5, 1.2f, 0}, kPlusX, 10, 0.5f, 0.46f,
         {-0.6f, 0.8f, 0}},
        {"sweep past a box's edge", Box(1, 1, 1), At(0, 0, 0), {-5, 1.2f, 0}, kPlusX, 10, 0.5f, 0.4f, {-1, 0, 0}},
        {"sweep over an upright cylinder", Upright(1, 2), At(0, 0, 0), {-5, 1.2f, 0}, kPlusX, 10, 0.5f, 0.4f,
         {-1, 0, 0}},
        {"sweep over an oriented cylinder", Oriented(1, 2), At(0, 0, 0), {-5, 1.2f, 0}, kPlusX, 10, 0.5f, 0.4f,
         {-1, 0, 0}},
        {"sweep of radius 0 is the ray", Box(1, 1, 1), At(0, 0, 0), {-5, 1.2f, 0}, kPlusX, 10, 0.0f, 1, {}},
        {"sweep of negative radius is the ray", Sphere(1), At(0, 0, 0), {-5, 1.2f, 0}, kPlusX, 10, -2.0f, 1, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows may give a plain direction such as (1, -1, 0). Used unscaled, its length of 1.414
        // would no longer let the fraction count real distance.
        const Vector3 direction = Unit(c.direction);
        // No unit normal can look like this, so a hit that leaves the output unwritten fails the
        // comparison below.
        Vector3 normal(9, 9, 9);
        const float t = c.shape.SweepSegment(c.matrix, c.start, direction, c.length, &normal, c.sweepRadius);
        EXPECT_NEAR(t, c.fraction, 1e-4f);
        if (c.fraction < 1.0f) {
            EXPECT_TRUE(Near(normal, c.normal, 2e-4f));
            // TestSegment takes no radius, so it can be compared only where the sweep is a plain
            // ray. The box row at y = 1.2 shows the difference: radius 0.5 hits, radius 0 misses.
            if (c.sweepRadius <= 0.0f) {
                EXPECT_TRUE(c.shape.TestSegment(c.matrix, c.start, direction, c.length));
            }
        } else {
            // A miss has to be exactly 1; the tolerance above would also let 0.99995 through.
            EXPECT_EQ(t, 1.0f);
            if (c.sweepRadius <= 0.0f) {
                EXPECT_FALSE(c.shape.TestSegment(c.matrix, c.start, direction, c.length));
            }
        }
        // The same answer without a normal output.
        EXPECT_EQ(c.shape.SweepSegment(c.matrix, c.start, direction, c.length, nullptr, c.sweepRadius), t);
    }
}

TEST(PrimitiveRay, ShieldIsHitByRaysButNeverCollides)
{
    // Half axis 0.5 along z, so the ray from z = -5 meets the surface after 4.5 of its 10 units.
    const CollisionPrimitive shield = Ellipsoid(1, 2, 0.5f);
    EXPECT_TRUE(shield.TestSegment(At(0, 0, 0), Vector3(0, 0, -5), Vector3(0, 0, 1), 10));
    Vector3 normal;
    float depth = 0;
    // The sphere's centre lies on the shield's surface, so the volumes do overlap and the refusal
    // comes from the kind of shape. It is asked from both sides because either primitive can be
    // the one Collide is called on.
    EXPECT_FALSE(shield.Collide(At(0, 0, 0), Sphere(1), At(0, 0, 0.5f), normal, depth));
    EXPECT_FALSE(Sphere(1).Collide(At(0, 0, 0.5f), shield, At(0, 0, 0), normal, depth));
}

// The side test reports no hit from inside yet still writes a normal: up for a start above the
// middle, down for one below. A caller must therefore go by the returned fraction and not by a
// changed normal.
TEST(PrimitiveRay, SideTestFromInsideWritesTheCapNormal)
{
    Vector3 normal(9, 9, 9);
    EXPECT_EQ(RayUprightCylinderSide(Vector3(0, 0.5f, 0), kPlusX, 10, Vector3(0, 0, 0), 1, 1, &normal), 1.0f);
    EXPECT_TRUE(Near(normal, Vector3(0, 1, 0)));
    // The normal still holds the first call's (0, 1, 0), so expecting (0, -1, 0) proves that it is
    // written again.
    EXPECT_EQ(RayUprightCylinderSide(Vector3(0, -0.5f, 0), kPlusX, 10, Vector3(0, 0, 0), 1, 1, &normal), 1.0f);
    EXPECT_TRUE(Near(normal, Vector3(0, -1, 0)));
    // The whole cylinder test from inside is no hit too.
    EXPECT_EQ(RayUprightCylinder(Vector3(0, 0.5f, 0), kPlusX, 10, Vector3(0, 0, 0), 1, 1, nullptr), 1.0f);
}

// Face codes are 1, 2 and 3 for x, y and z, negative for the low side and positive for the high
// side. Zero means no hit, which includes a start inside the box.
TEST(PrimitiveRay, BoxLocalFaceCodes)
{
    const Vector3 half(1, 2, 3);
    struct Case {
        // The step is the whole segment, not a unit direction, and t is a fraction of it: from x =
        // -5 with step 10 the face at -1 is reached at 4 / 10 = 0.4.
        Vector3 start, step;
        int face;
        float t;
    };
    const Case cases[] = {
        {{-5, 0, 0}, {10, 0, 0}, -1, 0.4f}, {{5, 0, 0}, {-10, 0, 0}, 1, 0.4f}, {{0, -6, 0}, {0, 10, 0}, -2, 0.4f},
        {{0, 7, 0}, {0, -10, 0}, 2, 0.5f},  {{0, 0, -8}, {0, 0, 10}, -3, 0.5f}, {{0, 0, 8}, {0, 0, -10}, 3, 0.5f},
        {{0, 0, 0}, {10, 0, 0}, 0, 1.0f},   {{-5, 0, 0}, {-10, 0, 0}, 0, 1.0f},
    };
    for (const Case& c : cases) {
        // A value outside the codes, so the rows expecting 0 also prove that a miss writes the
        // face.
        int face = 99;
        const float t = RayBoxLocal(c.start, c.step, half, &face);
        EXPECT_EQ(face, c.face);
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
}

TEST(PrimitiveRay, DegenerateSegmentsAndShapesNeverHit)
{
    const CollisionPrimitive shapes[] = {Sphere(1), Ellipsoid(1, 2, 1), Box(1, 1, 1), Upright(1, 2), Oriented(1, 2)};
    struct Segment {
        const char* name;
        Vector3 start, direction;
        float length;
    };
    // These directions are passed on as they stand, without normalising, so the zero and NaN
    // vectors reach the shape tests.
    const Segment segments[] = {
        {"zero length from inside", {0, 0, 0}, kPlusX, 0.0f},
        {"zero length at the surface", {-1, 0, 0}, kPlusX, 0.0f},
        {"negative length", {-5, 0, 0}, kPlusX, -10.0f},
        {"NaN length", {-5, 0, 0}, kPlusX, kNaN},
        {"infinite length", {-5, 0, 0}, kPlusX, INFINITY},
        {"NaN start", {kNaN, 0, 0}, kPlusX, 10.0f},
        {"NaN direction", {-5, 0, 0}, {kNaN, 0, 0}, 10.0f},
        {"zero direction outside", {-5, 0, 0}, {0, 0, 0}, 10.0f},
    };
    for (const CollisionPrimitive& shape : shapes) {
        for (const Segment& s : segments) {
            SCOPED_TRACE(testing::Message() << "kind " << shape.GetKind() << ", " << s.name);
            Vector3 normal(9, 9, 9);
            // The second radius repeats each bad segment as a sweep, where the shape is grown and
            // the start moved back; the answer must remain no hit.
            for (float radius : {0.0f, 0.5f}) {
                EXPECT_EQ(shape.SweepSegment(At(0, 0, 0), s.start, s.direction, s.length, &normal, radius), 1.0f);
            }
            EXPECT_FALSE(shape.TestSegment(At(0, 0, 0), s.start, s.direction, s.length));
            // Here the segment is good and the placement is not: a NaN position must give no hit
            // as well.
            EXPECT_EQ(shape.SweepSegment(At(kNaN, 0, 0), Vector3(-5, 0, 0), kPlusX, 10, &normal, 0.5f), 1.0f);
        }
    }
    // Zero-sized shapes.
    const CollisionPrimitive empty[] = {Sphere(0), Ellipsoid(0, 1, 1), Upright(0, 2), Oriented(0, 2), Sphere(kNaN)};
    for (const CollisionPrimitive& shape : empty) {
        SCOPED_TRACE(testing::Message() << "empty kind " << shape.GetKind());
        // Two directions, because a flat shape looks different from each: Ellipsoid(0, 1, 1) shows
        // the x ray its full disc and the y ray its edge, while the y ray runs along the axis of
        // the zero-radius cylinders.
        EXPECT_FALSE(shape.TestSegment(At(0, 0, 0), Vector3(-5, 0, 0), kPlusX, 10));
        EXPECT_FALSE(shape.TestSegment(At(0, 0, 0), Vector3(0, -5, 0), Vector3(0, 1, 0), 10));
    }
    // A cylinder thinner than the step past its cap plane still answers.
    EXPECT_EQ(RayUprightCylinder(Vector3(3, 1, 0), Unit(Vector3(-1, -1, 0)), 1e6f, Vector3(0, 0, 0), 1, 1e-6f,
                                 nullptr),
              1.0f);
}

// The tree grid tests use these three predicates as their reference, so the edge behaviour pinned
// here decides which entries those tests expect.
TEST(PrimitiveRay, GridPredicates)
{
    // Touching is not overlapping: a distance of 2 equals the radii's sum and is refused.
    // SphereTouchesBox below differs and accepts a distance equal to the radius.
    EXPECT_FALSE(SpheresOverlap(Vector3(0, 0, 0), Vector3(2, 0, 0), 1, 1));
    EXPECT_TRUE(SpheresOverlap(Vector3(0, 0, 0), Vector3(1.9f, 0, 0), 1, 1));
    EXPECT_FALSE(SpheresOverlap(Vector3(0, 0, 0), Vector3(kNaN, 0, 0), 1, 1));

    const Vector3 lo(0, 0, 0), hi(2, 2, 2);
    EXPECT_TRUE(SphereTouchesBox(Vector3(3, 1, 1), lo, 1, hi));       // 1 from a face
    EXPECT_FALSE(SphereTouchesBox(Vector3(3.01f, 1, 1), lo, 1, hi));
    EXPECT_TRUE(SphereTouchesBox(Vector3(1, 1, 1), lo, 0.1f, hi));    // inside
    // Each axis alone is only 0.8 away, but the distance to the edge counts: 0.64 + 0.64 = 1.28 is
    // more than 1 squared.
    EXPECT_FALSE(SphereTouchesBox(Vector3(2.8f, 2.8f, 1), lo, 1, hi));  // off an edge
    EXPECT_FALSE(SphereTouchesBox(Vector3(kNaN, 1, 1), lo, 1, hi));

    struct Case {
        const char* name;
        Vector3 start, direction;
        float length;
        bool touches;
    };
    // The unit sphere's surface is 4 away from x = -5, so length 3.9 falls short and exactly 4.0
    // touches.
    const Case cases[] = {
        {"enters", {-5, 0, 0}, kPlusX, 10, true},
        {"starts inside", {0.5f, 0, 0}, {-1, 0, 0}, 0.1f, true},
        {"sphere behind", {5, 0, 0}, kPlusX, 10, false},
        {"passes by", {-5, 1.5f, 0}, kPlusX, 10, false},
        {"too short", {-5, 0, 0}, kPlusX, 3.9f, false},
        {"just long enough", {-5, 0, 0}, kPlusX, 4.0f, true},
        {"NaN start", {kNaN, 0, 0}, kPlusX, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SegmentTouchesSphere(Vector3(0, 0, 0), c.start, 1, c.direction, c.length), c.touches);
    }
}
