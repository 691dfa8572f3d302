/*
 * Checks the contact test between pairs of primitives and the closest-point helpers for segments.
 * One table fixes the verdict, normal and depth for chosen poses; a second set of poses has no
 * expected numbers and only requires that exchanging the two shapes reverses the normal and keeps
 * the depth. Degenerate input, such as NaN positions and zero or negative sizes, must end in no
 * contact. The cases are independent: shapes and matrices are built as values, and results come
 * back through reference arguments.
 */
#include "Source/collision/PrimitiveContactLocal.h"

#include <vector>

#include <gtest/gtest.h>

#include "Source/collision/CollisionPrimitive.h"
#include "PrimitiveTestHelpers.h"

using namespace primtest;

namespace {

// One pose of shape A against shape B. The order matters, because the normal points from B towards
// A, the way A has to move to get clear.
struct ContactCase {
    const char* name;
    CollisionPrimitive a;
    Matrix4 matrixA;
    CollisionPrimitive b;
    Matrix4 matrixB;
    // When this is false the normal and depth of the row are placeholders and are not compared.
    bool contact;
    Vector3 normal;
    // Overlap along the normal: two unit spheres 1.5 apart give 1 + 1 - 1.5 = 0.5. With coincident
    // centres there is no offset to measure, and the spheres' row expects the sum of the radii, 1
    // + 0.5 = 1.5.
    float depth;
};

// Covers the shape pairs in both roles where the code could treat them differently, and the limits
// of each. Exact touching is not uniform: spheres 2 apart, stacked upright cylinders 2 apart and
// crossed cylinders 1 apart give no contact, yet boxes face to face give one of depth 0. A sphere
// whose centre is inside a box gives none, however deep it is.
std::vector<ContactCase> ContactCases()
{
    // Cosine of 45 degrees. A sphere centre 0.5 out from an edge or rim on two axes is also this
    // far from it, so a unit sphere there has depth 1 - 0.7071 = 0.2929, while one of radius 0.7
    // just misses.
    const float r2 = 0.70710678f;
    // In the crossed-edges rows each cube reaches 1.4142 along y, 2.8284 together, so 2.9 apart is
    // clear and 2.7 is not. The contact is still reported on a face axis, with depth 2.7071 -
    // 1.9092 = 0.798. Upright cylinders take the smaller of the vertical and sideways overlap: 9.5
    // against 1.5 pushes sideways, and a tie at 2 goes vertical. For coaxial segment cylinders the
    // expected depth is the larger radius, not the sum: 0.7 for radii 0.5 and 0.7.
    return {
        // Spheres.
        {"spheres 1.5 apart", Sphere(1), At(1.5f, 0, 0), Sphere(1), At(0, 0, 0), true, {1, 0, 0}, 0.5f},
        {"spheres touching", Sphere(1), At(2, 0, 0), Sphere(1), At(0, 0, 0), false, {}, 0},
        {"concentric spheres", Sphere(1), At(3, 4, 5), Sphere(0.5f), At(3, 4, 5), true, {0, 0, 1}, 1.5f},
        // Sphere and box.
        {"sphere beside box", Sphere(1.5f), At(2, 0, 0), Box(1, 1, 1), At(0, 0, 0), true, {1, 0, 0}, 0.5f},
        {"box beside sphere", Box(1, 1, 1), At(0, 0, 0), Sphere(1.5f), At(2, 0, 0), true, {-1, 0, 0}, 0.5f},
        {"sphere off a turned box edge", Sphere(1), Turned('y', 90, 3.5f, 1.5f, 0), Box(1, 1, 3),
         Turned('y', 90), true, {r2, r2, 0}, 1.0f - 0.70710678f},
        {"sphere centre inside box", Sphere(5), At(0.5f, 0, 0), Box(1, 1, 1), At(0, 0, 0), false, {}, 0},
        {"box around sphere centre", Box(1, 1, 1), At(0, 0, 0), Sphere(5), At(0.5f, 0, 0), false, {}, 0},
        // Sphere and cylinders.
        {"sphere beside upright cylinder", Sphere(1), At(1.5f, 0, 0), Upright(1, 2), At(0, 0, 0), true, {1, 0, 0},
         0.5f},
        {"upright cylinder beside sphere", Upright(1, 2), At(0, 0, 0), Sphere(1), At(1.5f, 0, 0), true, {-1, 0, 0},
         0.5f},
        {"upright cylinder ignores its turn", Sphere(1), At(1.5f, 0, 0), Upright(1, 2), Turned('z', 90), true,
         {1, 0, 0}, 0.5f},
        {"sphere over upright cap", Sphere(1), At(0.2f, 1.5f, 0), Upright(1, 2), At(0, 0, 0), true, {0, 1, 0}, 0.5f},
        {"sphere under oriented cap", Sphere(1), Turned('z', 90, 1.5f, 0.2f, 0), Oriented(1, 2), Turned('z', 90),
         true, {1, 0, 0}, 0.5f},
        {"sphere off the rim", Sphere(1), At(1.5f, 1.5f, 0), Upright(1, 2), At(0, 0, 0), true, {r2, r2, 0},
         1.0f - 0.70710678f},
        {"sphere clear of the rim", Sphere(0.7f), At(1.5f, 1.5f, 0), Upright(1, 2), At(0, 0, 0), false, {}, 0},
        {"sphere on a cylinder axis", Sphere(0.5f), At(0, 0.3f, 0), Oriented(1, 4), Turned('y', 90), true,
         {1, 0, 0}, 1.0f},
        // Boxes.
        {"boxes overlapping on x", Box(1, 1, 1), At(1.5f, 0.2f, 0), Box(1, 1, 1), At(0, 0, 0), true, {1, 0, 0},
         0.5f},
        {"boxes face to face", Box(1, 1, 1), At(2, 0, 0), Box(1, 1, 1), At(0, 0, 0), true, {1, 0, 0}, 0.0f},
        {"boxes apart", Box(1, 1, 1), At(2.01f, 0, 0), Box(1, 1, 1), At(0, 0, 0), false, {}, 0},
        {"equal cubes in one place", Box(1, 1, 1), Turned('y', 30, 1, 2, 3), Box(1, 1, 1), Turned('y', 30, 1, 2, 3),
         true, {0.8660254f, 0, -0.5f}, 2.0f},
        {"A's face axis wins", Box(1, 0.1f, 1), At(0, 1.5f, 0), Box(1, 1, 1), Turned('z', 45), true, {0, 1, 0},
         0.1f + 1.41421356f - 1.5f},
        // Crossed edges: every face axis overlaps, the edge-edge axis (world y) separates.
        {"crossed edges apart", Box(1, 1, 1), Turned('z', 45, 0, 2.9f, 0), Box(1, 1, 1), Turned('x', 45), false, {},
         0},
        {"crossed edges touching", Box(1, 1, 1), Turned('z', 45, 0, 2.7f, 0), Box(1, 1, 1), Turned('x', 45), true,
         {0, r2, r2}, 2.70710678f - 2.7f * r2},
        // Box and cylinders (the cylinder taken as a box).
        {"box on upright cylinder", Box(1, 1, 1), At(0, 2.5f, 0), Upright(1, 4), At(0, 0, 0), true, {0, 1, 0}, 0.5f},
        {"upright cylinder under box", Upright(1, 4), At(0, 0, 0), Box(1, 1, 1), At(0, 2.5f, 0), true, {0, -1, 0},
         0.5f},
        {"box beside oriented cylinder", Box(1, 1, 1), At(1.8f, 0, 0), Oriented(1, 4), Turned('z', 90), true,
         {1, 0, 0}, 1.2f},
        // Upright pairs.
        {"upright stacked", Upright(1, 2), At(0, 1.9f, 0), Upright(1, 2), At(0, 0, 0), true, {0, 1, 0}, 0.1f},
        {"upright side by side", Upright(1, 2), At(0, 0, 1.9f), Upright(1, 2), At(0, 0, 0), true, {0, 0, 1}, 0.1f},
        {"upright same centre ties vertical", Upright(1, 2), At(0, 0, 0), Upright(1, 2), At(0, 0, 0), true,
         {0, 1, 0}, 2.0f},
        {"upright tall coaxial pushes sideways", Upright(1, 10), At(0, 0.5f, 0), Upright(0.5f, 10), At(0, 0, 0),
         true, {0, 0, -1}, 1.5f},
        {"upright out of reach", Upright(1, 2), At(0, 2.0f, 0), Upright(1, 2), At(0, 0, 0), false, {}, 0},
        // Segment cylinders.
        {"oriented cylinders crossing", Oriented(0.5f, 4), Turned('z', 90, 0, 0, 0.8f), Oriented(0.5f, 4),
         At(0, 0, 0), true, {0, 0, 1}, 0.2f},
        {"oriented cylinders apart", Oriented(0.5f, 4), Turned('z', 90, 0, 0, 1.0f), Oriented(0.5f, 4), At(0, 0, 0),
         false, {}, 0},
        {"oriented against upright", Oriented(0.5f, 4), Turned('z', 90, 0, 0, 0.8f), Upright(0.5f, 4),
         Turned('z', 90), true, {0, 0, 1}, 0.2f},
        {"coaxial cylinders", Oriented(0.5f, 4), At(0, 0, 0), Oriented(0.7f, 4), At(0, 0, 0), true, {1, 0, 0}, 0.7f},
        {"coaxial along x", Oriented(0.5f, 4), Turned('z', -90), Oriented(0.3f, 4), Turned('z', -90), true,
         {0, 0, 1}, 0.5f},
        // Shapes that never collide.
        {"ellipsoid as A", Ellipsoid(1, 2, 1), At(0, 0, 0), Sphere(1), At(0, 0, 0), false, {}, 0},
        {"ellipsoid as B", Box(1, 1, 1), At(0, 0, 0), Ellipsoid(1, 2, 1), At(0, 0, 0), false, {}, 0},
        {"unset shape", CollisionPrimitive(), At(0, 0, 0), Sphere(1), At(0, 0, 0), false, {}, 0},
    };
}

}  // namespace

TEST(PrimitiveContact, TableOfPairs)
{
    for (const ContactCase& c : ContactCases()) {
        SCOPED_TRACE(c.name);
        // Values that no row expects, so a contact reported without writing its results fails the
        // comparisons below.
        Vector3 normal(9, 9, 9);
        float depth = -9.0f;
        const bool contact = c.a.Collide(c.matrixA, c.b, c.matrixB, normal, depth);
        // A wrong verdict ends the whole test here, so later rows are not run; a wrong normal or
        // depth only marks the row and goes on.
        ASSERT_EQ(contact, c.contact);
        if (!contact) continue;
        EXPECT_TRUE(Near(normal, c.normal));
        EXPECT_NEAR(depth, c.depth, 1e-4f);
    }
}

// Needs no expected values, so the poses can be irregular. They keep the centres apart, since
// coincident centres leave no offset whose sign could flip.
TEST(PrimitiveContact, SwappingRolesNegatesTheNormal)
{
    struct Pair {
        const char* name;
        CollisionPrimitive a;
        Matrix4 matrixA;
        CollisionPrimitive b;
        Matrix4 matrixB;
    };
    const Pair pairs[] = {
        {"sphere, upright cylinder side", Sphere(1), At(1.2f, 0.3f, 0.4f), Upright(1, 2), Turned('x', 30)},
        {"sphere, upright cylinder rim", Sphere(1), At(1.2f, 1.4f, 0.1f), Upright(1, 2), At(0, 0, 0)},
        {"sphere, oriented cylinder", Sphere(1), At(0.4f, 1.3f, 0.9f), Oriented(0.8f, 2), Turned('x', 40)},
        {"sphere, turned box", Sphere(1), At(1.3f, 0.9f, 0.2f), Box(1, 0.5f, 2), Turned('y', 20)},
        {"spheres", Sphere(1), At(0.3f, 1.1f, 0.2f), Sphere(0.5f), At(0, 0, 0)},
        {"turned boxes", Box(1, 1, 1), Turned('y', 10, 1.7f, 0.1f, 0), Box(1, 2, 1), At(0, 0, 0)},
        {"upright cylinders", Upright(1, 2), At(1.5f, 0.2f, 0.3f), Upright(0.8f, 3), At(0, 0, 0)},
        {"crossed cylinders", Oriented(0.6f, 3), Turned('x', 90, 0.2f, 0.1f, 0.7f), Oriented(0.5f, 3),
         Turned('z', 10)},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.name);
        Vector3 n1, n2;
        float d1 = 0, d2 = 0;
        ASSERT_TRUE(p.a.Collide(p.matrixA, p.b, p.matrixB, n1, d1));
        // Shapes and matrices are exchanged together, so the scene is the same and only the roles
        // differ.
        ASSERT_TRUE(p.b.Collide(p.matrixB, p.a, p.matrixA, n2, d2));
        EXPECT_TRUE(Near(n1, -n2));
        EXPECT_NEAR(d1, d2, 1e-4f);
        EXPECT_NEAR(D3DXVec3Length(&n1), 1.0f, 1e-4f);
        // Strictly positive, so a pose that merely touches, as face-to-face boxes do with depth 0,
        // would not do here.
        EXPECT_GT(d1, 0.0f);
    }
}

TEST(PrimitiveContact, DegenerateInputsGiveNoContact)
{
    const CollisionPrimitive shapes[] = {Sphere(1), Box(1, 1, 1), Upright(1, 2), Oriented(1, 2)};
    // Only x is NaN. Comparisons with NaN are false, so a check that returns early when the shapes
    // are apart would fall through and report a contact; the 16 ordered pairs are tried with the
    // NaN on either side.
    const Matrix4 nanMatrix = At(kNaN, 0, 0);
    for (const CollisionPrimitive& a : shapes) {
        for (const CollisionPrimitive& b : shapes) {
            SCOPED_TRACE(testing::Message() << "kinds " << a.GetKind() << ", " << b.GetKind());
            Vector3 normal;
            float depth = 0;
            EXPECT_FALSE(a.Collide(nanMatrix, b, At(0, 0, 0), normal, depth));
            EXPECT_FALSE(a.Collide(At(0, 0, 0), b, nanMatrix, normal, depth));
        }
    }
    // Zero-sized spheres in one place and negative sizes touch nothing.
    Vector3 normal;
    float depth = 0;
    EXPECT_FALSE(Sphere(0).Collide(At(0, 0, 0), Sphere(0), At(0, 0, 0), normal, depth));
    // The radii sum to -2, whose square 4 exceeds the squared distance 0.25, so comparing squares
    // alone would call this a contact.
    EXPECT_FALSE(Sphere(-1).Collide(At(0, 0, 0), Sphere(-1), At(0.5f, 0, 0), normal, depth));
    // On x the half extents sum to 0 at distance 0, the same zero overlap that counts as contact
    // for face-to-face boxes, so the negative size itself has to be refused.
    EXPECT_FALSE(Box(-1, 1, 1).Collide(At(0, 0, 0), Box(1, 1, 1), At(0, 0, 0), normal, depth));
    // Called directly with centre, radius and height for each cylinder, without primitives or
    // matrices.
    EXPECT_FALSE(UprightCylindersContact(Vector3(0, 0, 0), -1, 2, Vector3(0, 0, 0), -1, 2, normal, depth));
}

TEST(PrimitiveSegments, ClosestPointsOfSegments)
{
    struct Case {
        const char* name;
        Vector3 p0, p1, q0, q1, onP, onQ;
    };
    // The clamped row has its nearest point beyond the end of the first segment, so x stops at 1.
    // Parallel segments that overlap have many equally close pairs; for y ranges 0 to 2 and 1 to 3
    // the pair at y = 1, where the overlap starts, is expected. The last two rows have segments of
    // zero length, where dividing by the squared length would fail.
    const Case cases[] = {
        {"crossing", {-1, 0, 0}, {1, 0, 0}, {0.5f, -1, 2}, {0.5f, 1, 2}, {0.5f, 0, 0}, {0.5f, 0, 2}},
        {"clamped to ends", {0, 0, 0}, {1, 0, 0}, {3, -1, 1}, {3, 1, 1}, {1, 0, 0}, {3, 0, 1}},
        {"parallel", {0, 0, 0}, {0, 2, 0}, {1, 1, 0}, {1, 3, 0}, {0, 1, 0}, {1, 1, 0}},
        {"parallel and apart", {0, 0, 0}, {0, 1, 0}, {1, 3, 0}, {1, 4, 0}, {0, 1, 0}, {1, 3, 0}},
        {"point and segment", {0.5f, 1, 0}, {0.5f, 1, 0}, {0, 0, 0}, {2, 0, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}},
        {"two points", {0, 1, 0}, {0, 1, 0}, {3, 0, 0}, {3, 0, 0}, {0, 1, 0}, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 onP, onQ;
        ClosestPointsOfSegments(c.p0, c.p1, c.q0, c.q1, onP, onQ);
        EXPECT_TRUE(Near(onP, c.onP));
        EXPECT_TRUE(Near(onQ, c.onQ));
    }
}

// The projection is a fraction of the segment, clamped to 0 and 1: x = -1 on a length of 2 gives
// -0.5 and so the start, x = 5 gives 2.5 and so the end, and x = 0.5 gives 0.25, which stays
// inside.
TEST(PrimitiveSegments, ClosestPointOnSegment)
{
    Vector3 out;
    ClosestPointOnSegment(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(-1, 1, 0), out);
    EXPECT_TRUE(Near(out, Vector3(0, 0, 0)));
    ClosestPointOnSegment(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(5, 1, 0), out);
    EXPECT_TRUE(Near(out, Vector3(2, 0, 0)));
    ClosestPointOnSegment(Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(0.5f, 3, 1), out);
    EXPECT_TRUE(Near(out, Vector3(0.5f, 0, 0)));
    // Both ends coincide, so the fraction would be 0 / 0; the shared end point is expected
    // instead.
    ClosestPointOnSegment(Vector3(1, 1, 1), Vector3(1, 1, 1), Vector3(0.5f, 3, 1), out);
    EXPECT_TRUE(Near(out, Vector3(1, 1, 1)));
}
