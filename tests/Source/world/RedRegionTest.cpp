// Region volumes: set-up per shape (axis-aligned boxes and cylinders found,
// zero rows and normals), the tests of every shape with strict surfaces,
// edge weights, lookup by id and the list's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedDebug.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneRegions.h"
#include "Source/world/RedRegion.h"

namespace {

// The type hashes by which set-up picks a shape; with a different value the shape already in the
// record stands.
constexpr uint32_t kSphere = 0xafd98518u, kBox = 0x70c67e32u, kCylinder = 0xad1ebfefu, kPlane = 0xcccb0055u;

// Rows 0 to 2 of the matrix are the axes and row 3 is the centre. Sizes are half extents; a
// cylinder takes its half length from y, along row 1, and its radius from x and z together. The
// radius is the length of `size`, so a sphere made with no size has radius 0 until SetRadius.
RegionRecord Record(uint32_t type, const Vector3& size, const Vector3& centre = Vector3(),
                    const Vector3& x = Vector3(1, 0, 0), const Vector3& y = Vector3(0, 1, 0),
                    const Vector3& z = Vector3(0, 0, 1)) {
    RegionRecord r;
    r.matrix.Row(0) = x;
    r.matrix.Row(1) = y;
    r.matrix.Row(2) = z;
    r.matrix.Row(3) = centre;
    r.size = size;
    r.radius = D3DXVec3Length(&size);
    r.typeHash = type;
    return r;
}

// A region enters the global list when constructed and leaves it when destroyed, so the owner's
// lifetime decides what the lookups find. The region stays at one heap address, which is the
// pointer the lookup returns.
std::unique_ptr<RedRegion> Make(RegionRecord r) {
    auto region = std::make_unique<RedRegion>();
    region->ConstructFromRecord(r);
    return region;
}

// The list is shared by all tests, so it is emptied on both sides of each. Regions made in a test
// body are already destroyed when TearDown runs.
class RegionTest : public ::testing::Test {
protected:
    void SetUp() override { ClearRegionList(); }
    void TearDown() override { ClearRegionList(); }
};

TEST_F(RegionTest, SetUpFindsAxisShapesAndPermutesTheirExtents) {
    // A box whose axes are off by 0.01, with the first two axes swapped and scaled.
    auto box = Make(Record(kBox, Vector3(1, 2, 3), Vector3(5, 0, 0), Vector3(0.01f, 2.0f, 0), Vector3(-1, 0.01f, 0),
                           Vector3(0, 0, 1)));
    // A row along a negative axis counts as aligned too, since a box is symmetric about its
    // centre.
    EXPECT_EQ(box->GetShape(), REGION_SHAPE_AXIS_BOX);
    EXPECT_NEAR(box->GetSize().x, 2.0f, 1e-4f);   // row 2 (length 1) along x
    EXPECT_NEAR(box->GetSize().y, 2.0f, 1e-4f);   // row 1 (length 2) along y, size 1
    EXPECT_NEAR(box->GetSize().z, 3.0f, 1e-4f);
    // Once the extents are sorted by world axis the rows are replaced by the world axes, which
    // drops the swap, the scale and the 0.01 tilt.
    EXPECT_EQ(box->GetMatrix().Row(0), Vector3(1, 0, 0));
    // A zero axis: still axis-aligned; its world axes get 0 unless a later row writes them.
    auto zero = Make(Record(kBox, Vector3(4, 5, 6), Vector3(), Vector3(1, 0, 0), Vector3(), Vector3(0, 0, 1)));
    EXPECT_EQ(zero->GetShape(), REGION_SHAPE_AXIS_BOX);
    // Rows are taken in order: the first gives x the value 4, the zero row puts 0 back, and the
    // last gives z its 6.
    EXPECT_EQ(zero->GetSize(), Vector3(0, 0, 6));
    // A rotated box stays oriented, rows normalised, sizes scaled by the row lengths.
    auto turned = Make(Record(kBox, Vector3(1, 1, 1), Vector3(), Vector3(0.6f, 0, 0.8f) * 2.0f, Vector3(0, 1, 0),
                              Vector3(-0.8f, 0, 0.6f)));
    EXPECT_EQ(turned->GetShape(), REGION_SHAPE_BOX);
    EXPECT_NEAR(turned->GetSize().x, 2.0f, 1e-5f);
    EXPECT_NEAR(D3DXVec3Length(&turned->GetMatrix().Row(0)), 1.0f, 1e-5f);
    // Cylinders by the direction of their axis (row 2).
    struct {
        Vector3 axis;
        int32_t shape;
    } cylinders[] = {{Vector3(1, 0, 0), REGION_SHAPE_CYLINDER_X}, {Vector3(0, 1, 0), REGION_SHAPE_CYLINDER_Y},
                     {Vector3(0, 0, -1), REGION_SHAPE_CYLINDER_Z}, {Vector3(), REGION_SHAPE_CYLINDER_Y},
                     {Vector3(0.6f, 0.8f, 0), REGION_SHAPE_CYLINDER}};
    // The direction's sign does not matter, and a zero axis falls back to y. For each direction
    // the record's x and z fold into one radius held in size.x.
    for (const auto& c : cylinders) {
        auto cyl = Make(Record(kCylinder, Vector3(3, 2, 4), Vector3(), Vector3(1, 0, 0), c.axis, Vector3(0, 0, 1)));
        EXPECT_EQ(cyl->GetShape(), c.shape) << c.axis.x << c.axis.y << c.axis.z;
        EXPECT_FLOAT_EQ(cyl->GetSize().x, 5.0f);   // sqrt(3^2 + 4^2)
    }
    // A plane's normal is normalised and its offset is centre . normal; no normal: no shape.
    auto plane = Make(Record(kPlane, Vector3(), Vector3(0, 3, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 2, 0)));
    EXPECT_EQ(plane->GetShape(), REGION_SHAPE_PLANE);
    // A plane keeps its offset in the radius field, so GetRadius is no extent here. The offset is
    // taken with the normalised normal: (0, 3, 0) . (0, 1, 0) = 3, where the raw row of length 2
    // would give 6.
    EXPECT_FLOAT_EQ(plane->GetRadius(), 3.0f);
    auto flat = Make(Record(kPlane, Vector3(), Vector3(0, 3, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3()));
    EXPECT_EQ(flat->GetShape(), REGION_SHAPE_NONE);
    // The point would be below a plane with an upward normal, but a region without a shape
    // contains nothing.
    EXPECT_FALSE(flat->ContainsPoint(Vector3(0, -10, 0)));
    // An unknown type hash keeps the record's shape.
    RegionRecord other = Record(0x1234, Vector3(1, 1, 1));
    auto none = Make(other);
    EXPECT_EQ(none->GetShape(), REGION_SHAPE_NONE);
}

TEST_F(RegionTest, EveryShapeAnswersItsTestsWithStrictSurfaces) {
    auto sphere = Make(Record(kSphere, Vector3(), Vector3(0, 0, 0)));
    sphere->SetRadius(2.0f);
    auto axisBox = Make(Record(kBox, Vector3(2, 1, 3)));
    auto box = Make(Record(kBox, Vector3(2, 1, 3), Vector3(), Vector3(0.6f, 0, 0.8f), Vector3(0, 1, 0),
                           Vector3(-0.8f, 0, 0.6f)));
    // Size (1, 4, 0) means radius 1 and half length 4. Row 1 is world x here, so the volume runs
    // from x -4 to 4.
    auto cylX = Make(Record(kCylinder, Vector3(1, 4, 0), Vector3(), Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1)));
    auto cylY = Make(Record(kCylinder, Vector3(1, 4, 0)));
    auto cyl = Make(Record(kCylinder, Vector3(1, 4, 0), Vector3(), Vector3(1, 0, 0), Vector3(0, 0.6f, 0.8f),
                           Vector3(0, -0.8f, 0.6f)));
    // Offset 1 along y: inside is everything with y below 1.
    auto plane = Make(Record(kPlane, Vector3(), Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)));
    struct Case {
        const char* what;
        const RedRegion* region;
        Vector3 point;
        bool inside;
    } points[] = {
        {"sphere centre", sphere.get(), Vector3(), true},
        {"sphere surface", sphere.get(), Vector3(2, 0, 0), false},
        {"axis box corner inside", axisBox.get(), Vector3(1.9f, 0.9f, -2.9f), true},
        {"axis box face", axisBox.get(), Vector3(2, 0, 0), false},
        {"oriented box along its x", box.get(), Vector3(0.6f, 0, 0.8f) * 1.9f, true},
        {"oriented box beyond its x", box.get(), Vector3(0.6f, 0, 0.8f) * 2.1f, false},
        {"x cylinder along its axis", cylX.get(), Vector3(3.6f, 0, 0), true},
        {"x cylinder across", cylX.get(), Vector3(0, 3.6f, 0), false},
        {"y cylinder rim", cylY.get(), Vector3(1, 0, 0), false},
        {"y cylinder cap", cylY.get(), Vector3(0, 4, 0), false},
        {"tilted cylinder along its axis", cyl.get(), Vector3(0, 0.6f, 0.8f) * 3.9f, true},
        {"tilted cylinder off its axis", cyl.get(), Vector3(0, 3.9f, 0), false},
        {"below the plane", plane.get(), Vector3(50, 0.99f, -7), true},
        {"on the plane", plane.get(), Vector3(0, 1, 0), false},
    };
    // The multiples 1.9 and 2.1 bracket the oriented box's half extent of 2 along its turned row.
    // The point (0, 3.9, 0) lies only 2.34 along the tilted cylinder's axis but 3.12 away from it,
    // beyond the radius of 1.
    for (const Case& c : points) EXPECT_EQ(c.region->ContainsPoint(c.point), c.inside) << c.what;

    // Spheres: the box corner region, cylinder rims and caps.
    EXPECT_TRUE(axisBox->IntersectsSphere(Vector3(2.5f, 1.5f, 0), 0.71f));
    // The centre is 0.5 past two faces, so the nearest edge is sqrt(0.5) = 0.707 away, between the
    // two radii. Growing the box by the radius on each axis separately would wrongly accept 0.70.
    EXPECT_FALSE(axisBox->IntersectsSphere(Vector3(2.5f, 1.5f, 0), 0.70f));
    EXPECT_TRUE(cylY->IntersectsSphere(Vector3(1.5f, 4.5f, 0), 0.71f));
    // The same distance at a cylinder's rim: 0.5 beyond the radius and 0.5 beyond the cap.
    EXPECT_FALSE(cylY->IntersectsSphere(Vector3(1.5f, 4.5f, 0), 0.70f));
    EXPECT_TRUE(sphere->IntersectsSphere(Vector3(3, 0, 0), 1.01f));
    // Radii 2 and 1 with the centres 3 apart only touch, and touching is not meeting.
    EXPECT_FALSE(sphere->IntersectsSphere(Vector3(3, 0, 0), 1.0f));
    // The centre is 0.9 above the plane, so a radius of 1 dips below it.
    EXPECT_TRUE(plane->IntersectsSphere(Vector3(0, 1.9f, 0), 1.0f));

    // Boxes: an oriented cylinder by its bounding box, an axis cylinder by its section.
    EXPECT_TRUE(cyl->IntersectsBox(Vector3(0, 0.6f * 4, 0.8f * 4) + Vector3(0, 0, 0.5f), Vector3(0.4f, 0.4f, 0.4f)));
    // A bounding box also accepts boxes near its corners that miss the cylinder, so the refusal is
    // tested well away: this box starts at y 9, while the cylinder rises to 3.2.
    EXPECT_FALSE(cyl->IntersectsBox(Vector3(0, 10, 0), Vector3(1, 1, 1)));
    // The nearest point of the box is (0.9, 0) in the section, within radius 1, while its corners
    // are about 2.2 away; testing the corners alone would miss it.
    EXPECT_TRUE(cylY->IntersectsBox(Vector3(1.2f, 0, 0), Vector3(0.3f, 0.3f, 2.0f)));   // straddles the axis in z
    // The nearest corner is at (1, 1), 1.41 from the axis, although the box touches the section's
    // bounding square.
    EXPECT_FALSE(cylY->IntersectsBox(Vector3(1.5f, 0, 1.5f), Vector3(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(box->IntersectsBox(Vector3(1.5f, 0, 1.5f), Vector3(1, 1, 1)));
    // Only the region's own z row separates these two: the box centre projects to -3.8 and the
    // combined reach is 3 + 0.7 = 3.7. Along world x they overlap, 4 against 3.6 + 0.5, so testing
    // world axes alone would report a hit.
    EXPECT_FALSE(box->IntersectsBox(Vector3(4, 0, -1), Vector3(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(sphere->IntersectsBox(Vector3(2.5f, 0, 0), Vector3(0.6f, 1, 1)));
    EXPECT_TRUE(plane->IntersectsBox(Vector3(0, 1.5f, 0), Vector3(0.6f, 0.6f, 0.6f)));
    EXPECT_FALSE(plane->IntersectsBox(Vector3(0, 2.5f, 0), Vector3(0.6f, 0.6f, 0.6f)));

    // Segments: through, beside, and a plane only from below to above.
    EXPECT_TRUE(axisBox->IntersectsSegment(Vector3(-5, 0, 0), Vector3(5, 0, 0)));
    EXPECT_FALSE(axisBox->IntersectsSegment(Vector3(-5, 2, 4), Vector3(5, 2, 4)));
    EXPECT_TRUE(box->IntersectsSegment(Vector3(0, -5, 0), Vector3(0, 5, 0)));
    EXPECT_TRUE(cylX->IntersectsSegment(Vector3(2, -3, 0.5f), Vector3(2, 3, 0.5f)));
    // The segment crosses the line of the axis, but at x 5, past the cap at 4.
    EXPECT_FALSE(cylX->IntersectsSegment(Vector3(5, -3, 0), Vector3(5, 3, 0)));
    // Both ends lie beyond a cap. Between the caps the segment runs from x -1.5 to 1.5 and passes
    // the axis at a distance of 0.5.
    EXPECT_TRUE(cylY->IntersectsSegment(Vector3(-3, 8, 0.5f), Vector3(3, -8, 0.5f)));   // clipped at both caps
    EXPECT_FALSE(cylY->IntersectsSegment(Vector3(-3, 0, 1.5f), Vector3(3, 0, 1.5f)));
    EXPECT_TRUE(sphere->IntersectsSegment(Vector3(-5, 1.9f, 0), Vector3(5, 1.9f, 0)));
    // The endless line would go through the centre; the segment starts outside and leads away, so
    // the nearest point has to be kept within its ends.
    EXPECT_FALSE(sphere->IntersectsSegment(Vector3(2.1f, 0, 0), Vector3(9, 0, 0)));
    EXPECT_TRUE(plane->IntersectsSegment(Vector3(0, 0, 0), Vector3(0, 2, 0)));
    // The order of the ends matters: the same segment reversed leaves through the plane downwards
    // and is not counted.
    EXPECT_FALSE(plane->IntersectsSegment(Vector3(0, 2, 0), Vector3(0, 0, 0)));
    EXPECT_FALSE(plane->IntersectsSegment(Vector3(0, 0, 0), Vector3(0, 0.5f, 0)));
}

// The band reaches `width` to each side of the surface, and the weight falls linearly across it:
// (radius + width - distance) / (2 * width), held to 0..1. For radius 10 and width 2, distance 9
// gives 3 / 4 and the surface itself gives one half.
TEST_F(RegionTest, EdgeWeightRampsAcrossTheSurface) {
    auto sphere = Make(Record(kSphere, Vector3()));
    sphere->SetRadius(10.0f);
    EXPECT_FLOAT_EQ(sphere->GetEdgeWeight(Vector3(7, 0, 0), 2), 1.0f);
    EXPECT_FLOAT_EQ(sphere->GetEdgeWeight(Vector3(10, 0, 0), 2), 0.5f);
    EXPECT_FLOAT_EQ(sphere->GetEdgeWeight(Vector3(12, 0, 0), 2), 0.0f);
    EXPECT_FLOAT_EQ(sphere->GetEdgeWeight(Vector3(9, 0, 0), 2), 0.75f);
    // No band: a hard edge; a NaN band: nothing.
    EXPECT_FLOAT_EQ(sphere->GetEdgeWeight(Vector3(9.9f, 0, 0), 0), 1.0f);
    EXPECT_FLOAT_EQ(sphere->GetEdgeWeight(Vector3(10.1f, 0, 0), -1), 0.0f);
    EXPECT_FLOAT_EQ(sphere->GetEdgeWeight(Vector3(0, 0, 0), NAN), 0.0f);
    auto box = Make(Record(kBox, Vector3(4, 4, 4)));
    EXPECT_FLOAT_EQ(box->GetEdgeWeight(Vector3(4, 0, 0), 1), 0.5f);
    EXPECT_FLOAT_EQ(box->GetEdgeWeight(Vector3(3.5f, 0, 0), 1), 0.75f);
    EXPECT_FLOAT_EQ(box->GetEdgeWeight(Vector3(4.5f, 0, 0), 1), 0.25f);
    EXPECT_FLOAT_EQ(box->GetEdgeWeight(Vector3(0, 0, 0), 1), 1.0f);
    auto cyl = Make(Record(kCylinder, Vector3(3, 5, 0)));
    EXPECT_FLOAT_EQ(cyl->GetEdgeWeight(Vector3(3, 0, 0), 1), 0.5f);
    // A cap ramps just as the side does.
    EXPECT_FLOAT_EQ(cyl->GetEdgeWeight(Vector3(0, 5, 0), 1), 0.5f);
    EXPECT_FLOAT_EQ(cyl->GetEdgeWeight(Vector3(0, 0, 0), 1), 1.0f);
    EXPECT_FLOAT_EQ(cyl->GetEdgeWeight(Vector3(4, 6, 0), 1), 0.0f);
    // Near the rim the side's ramp and the cap's ramp meet. Only the range is checked there, not
    // how the two are combined.
    for (float x : {2.2f, 3.3f, 3.9f})
        for (float y : {4.2f, 5.1f, 5.9f}) {
            const float w = cyl->GetEdgeWeight(Vector3(x, y, 0), 1);
            EXPECT_GE(w, 0.0f);
            EXPECT_LE(w, 1.0f);
        }
    auto plane = Make(Record(kPlane, Vector3(), Vector3(), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)));
    // The offset is 0, so 0.5 above with width 1 gives (1 - 0.5) / 2.
    EXPECT_FLOAT_EQ(plane->GetEdgeWeight(Vector3(0, 0.5f, 0), 1), 0.25f);
}

// The bound light selection tests before an edge weight: wherever it says
// "beyond", the weight is 0, for every shape and frame (scaled, turned,
// skewed, degenerate), sizes of any sign, and widths from 0 to wide; points
// are drawn near the bound's surface, where rounding matters.
TEST_F(RegionTest, TheEdgeBoundNeverRefusesAPointWithWeight) {
    // A fixed seed makes a failing region number repeat from run to run of one build.
    uint32_t seed = 38;
    const auto random = [&seed](float lo, float hi) {
        // The unsigned product wraps by design. The top 24 bits over 2^24 give a fraction in [0,
        // 1) that a float holds exactly.
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    const auto direction = [&] {
        Vector3 v(random(-1, 1), random(-1, 1), random(-1, 1));
        const float l = D3DXVec3Length(&v);
        // A draw too short to normalise reliably is replaced by the y axis.
        return l > 1e-3f ? v / l : Vector3(0, 1, 0);
    };
    const uint32_t types[] = {kSphere, kBox, kCylinder, kPlane, 0u};
    int beyond = 0, bounded = 0;
    // The moduli below share no factors with each other or with the five types, so within 400
    // regions each special frame or size meets each type.
    for (int k = 0; k < 400; ++k) {
        RegionRecord r;
        r.typeHash = types[k % 5];
        const float scale = random(0.2f, 3.0f);
        // Builds three perpendicular unit axes first, so that the skewed and degenerate frames are
        // deliberate departures from a proper one.
        Vector3 x = direction(), y = Cross(direction(), x);
        y = Normalized(y);
        Vector3 z = Cross(x, y);
        if (k % 7 == 1) x = x + y * 0.3f;        // skewed
        if (k % 11 == 2) z = Vector3();          // degenerate
        // The commas keep all three assignments under the condition. Coming last, this also
        // replaces a frame skewed or flattened just above.
        if (k % 13 == 3) x = Vector3(1, 0, 0), y = Vector3(0, 1, 0), z = Vector3(0, 0, 1);   // axis shapes
        r.matrix.Row(0) = x * scale;
        // One region in three keeps this row at the common scale; the others stretch it on its
        // own, which turns round sections uneven.
        r.matrix.Row(1) = y * (k % 3 == 0 ? scale : random(0.5f, 2.0f));
        r.matrix.Row(2) = z * scale;
        r.matrix.Row(3) = Vector3(random(-2000, 2000), random(-50, 50), random(-2000, 2000));
        // Sizes can come out slightly negative, and below the radius is sometimes -3: the bound
        // has to hold for such records too.
        r.size = Vector3(random(-1, 20), random(-1, 20), random(-1, 20));
        if (k % 17 == 4) r.size = Vector3();
        r.radius = k % 19 == 5 ? -3.0f : random(0, 40);
        auto region = Make(r);
        const SceneRegionBound& b = region->GetEdgeBound();
        if (std::isfinite(b.radius)) ++bounded;
        for (int j = 0; j < 60; ++j) {
            // Of six points one uses width 0 and one a negative width; the rest have narrow bands
            // for even `j` and wide ones for odd.
            const float w = j % 6 == 0 ? 0.0f : j % 6 == 1 ? -1.0f : random(0.01f, j % 2 == 0 ? 3.0f : 30.0f);
            // The distance at which the bound starts to refuse: its radius plus its slope times
            // the band, a negative band counting as 0. An unbounded region gets an arbitrary 100
            // so that points can still be drawn.
            const float reach = std::isfinite(b.radius) ? b.radius + b.slope * std::max(w, 0.0f) : 100.0f;
            const Vector3 p = b.centre + direction() * (reach * random(0.995f, 1.01f));
            // The promise runs one way: the bound may let through a point of weight 0, but may not
            // refuse one with weight. So only refused points are checked, and against exactly 0,
            // since light selection skips the weight for them.
            if (!IsBeyondRegionBound(b, p, w)) continue;
            ++beyond;
            EXPECT_EQ(region->GetEdgeWeight(p, w), 0.0f) << "region " << k << " shape " << region->GetShape() << " width " << w;
        }
    }
    // Guards against an empty pass: if few regions were bounded, or few of the 24000 points
    // refused, the loop would have proved little.
    EXPECT_GT(bounded, 200);
    EXPECT_GT(beyond, 3000);
    // A copy carries the bound; a new size or radius moves it.
    auto sphere = Make(Record(kSphere, Vector3(), Vector3(1, 2, 3)));
    sphere->SetRadius(5.0f);
    EXPECT_EQ(sphere->GetEdgeBound().radius, 5.0f);
    EXPECT_EQ(RedRegion(*sphere).GetEdgeBound().radius, 5.0f);
    // Radius 5 and band 1 reach 6 from the centre at z 3, so z 9.1 is 6.1 away and beyond, and 8.9
    // is 5.9 away and not.
    EXPECT_TRUE(IsBeyondRegionBound(sphere->GetEdgeBound(), Vector3(1, 2, 9.1f), 1.0f));
    EXPECT_FALSE(IsBeyondRegionBound(sphere->GetEdgeBound(), Vector3(1, 2, 8.9f), 1.0f));
    auto box = Make(Record(kBox, Vector3(1, 1, 1)));
    box->SetSize(Vector3(3, 4, 0));
    // A box is bounded by its half diagonal: sqrt(9 + 16 + 0) = 5.
    EXPECT_FLOAT_EQ(box->GetEdgeBound().radius, 5.0f);
    // Half spaces and values that are not finite have no bound.
    EXPECT_FALSE(std::isfinite(Make(Record(kPlane, Vector3(), Vector3(), Vector3(1, 0, 0), Vector3(0, 0, 1),
                                           Vector3(0, 1, 0)))->GetEdgeBound().radius));
    box->SetSize(Vector3(NAN, 1, 1));
    EXPECT_FALSE(std::isfinite(box->GetEdgeBound().radius));
    // An infinite radius refuses nothing, however far the point, so the decision is left to the
    // edge weight.
    EXPECT_FALSE(IsBeyondRegionBound(box->GetEdgeBound(), Vector3(1e30f, 0, 0), 1.0f));
}

// Ids need not be unique. The lookup returns the earliest region still in the list, so deleting
// that one uncovers the next with the same id.
TEST_F(RegionTest, RegionsAreFoundByIdInCreationOrderAndLeaveTheListWhenDeleted) {
    RegionRecord r = Record(kSphere, Vector3(1, 1, 1));
    r.id = 77;
    auto first = Make(r);
    auto second = Make(r);
    EXPECT_EQ(FindRegionById(77), first.get());
    EXPECT_EQ(FindRegionById(78), nullptr);
    {
        RedRegion copy(*first);   // a stack copy for a margin test
        // Copying registers the copy as a region of its own, behind the others, so it does not
        // hide the original during its short life.
        EXPECT_EQ(GetRegionCount(), 3u);
        EXPECT_EQ(FindRegionById(77), first.get());
    }
    EXPECT_EQ(GetRegionCount(), 2u);
    first.reset();
    EXPECT_EQ(FindRegionById(77), second.get());
    // Empties the list without deleting the regions, which still belong to their owners.
    ClearRegionList();
    EXPECT_EQ(FindRegionById(77), nullptr);
    second.reset();   // deleting a region after the list was emptied is safe
    EXPECT_EQ(GetRegionCount(), 0u);
}

// Only the position row differs from the identity, so cameras made here all face the same way, and
// moving one past the origin puts the regions behind it.
RedCamera CameraAt(const Vector3& position) {
    RedCamera camera;   // near 2, far 600, 60 degrees: looks down -z
    Matrix4 world = Matrix4::Identity();
    world.Row(3) = position;
    camera.SetMatrix(world);
    return camera;
}

TEST_F(RegionTest, VisibilityTestsEachShapeGrownByItsMargin) {
    const RedCamera ahead = CameraAt(Vector3(0, 0, 10));   // the origin lies 10 ahead
    const RedCamera behind = CameraAt(Vector3(0, 0, -10));
    auto sphere = Make(Record(kSphere, Vector3()));
    sphere->SetRadius(3.0f);
    EXPECT_TRUE(sphere->IsVisible(ahead, 0.0f));
    EXPECT_FALSE(sphere->IsVisible(behind, 0.0f));
    // 40 to the side at depth 10: outside, until a margin of 30 reaches the side plane.
    auto side = Make(Record(kSphere, Vector3(), Vector3(40, 0, 0)));
    side->SetRadius(3.0f);
    // At depth 10 the side plane stands 10 tan 30 = 5.8 out, which leaves the centre (40 - 5.8)
    // cos 30 = 29.6 from it. The radius of 3 falls short; with the margin, 33 is enough.
    EXPECT_FALSE(side->IsVisible(ahead, 0.0f));
    EXPECT_TRUE(side->IsVisible(ahead, 30.0f));
    // A cylinder along world x (half length 4), centred at x 2.
    auto cylX = Make(Record(kCylinder, Vector3(1, 4, 0), Vector3(2, 0, 0), Vector3(0, 1, 0), Vector3(1, 0, 0),
                            Vector3(0, 0, 1)));
    EXPECT_TRUE(cylX->IsVisible(ahead, 0.5f));
    EXPECT_FALSE(cylX->IsVisible(behind, 0.5f));
    // From (16, 0, 10) its end at x 6 lies beyond the left plane (x 10.2 at depth 10); grown by 3 it crosses it.
    const RedCamera across = CameraAt(Vector3(16.0f, 0, 10));
    EXPECT_FALSE(cylX->IsVisible(across, 0.0f));
    // The margin grows both length and radius. At 2 the end is at x 8 and its far rim at depth 13,
    // where the plane stands at 8.5: still outside. At 3 the end is at 9 and the rim at depth 14,
    // where the plane stands at 7.9. Growing the length alone would not reach.
    EXPECT_FALSE(cylX->IsVisible(across, 2.0f));
    EXPECT_TRUE(cylX->IsVisible(across, 3.0f));
}

// The renderer reaches the world's regions through the hooks the game installs:
// a directional light bound to a region is visible while its region is, and
// outlines the region's box.
TEST_F(RegionTest, ALightBoundToARegionSeesItThroughTheInstalledHooks) {
    RegionRecord rec = Record(kBox, Vector3(2, 3, 4));
    rec.id = 0x5EED;
    auto box = Make(rec);
    // The renderer's lookup must return the very region the world's list holds; with null the
    // light would be unbound and the checks below would say nothing.
    ASSERT_EQ(FindSceneRegion(0x5EED), box.get());
    RedDirectionalLight sun(Vector3(0, -1, 0), Vector4(1, 1, 1, 1));
    sun.regionId_ = 0x5EED;
    // Set by hand from the id. The region belongs to `box`, which is declared first and so
    // outlives the light.
    sun.region_ = FindSceneRegion(sun.regionId_);
    EXPECT_TRUE(sun.IsVisibleFrom(CameraAt(Vector3(0, 0, 10))));
    EXPECT_FALSE(sun.IsVisibleFrom(CameraAt(Vector3(0, 0, -10))));
    // The debug lines gather in a shared buffer: cleared before so that the count is this light's
    // alone, and after so that none are left for later tests.
    RedDebug::ClearFrame();
    sun.DebugDraw();
    // Two points for each of the 12 edges.
    ASSERT_EQ(RedDebug::GetPointCount(), 24) << "an oriented box's 12 edges";
    EXPECT_EQ(RedDebug::GetLineColours()[0], 0xFFFFFFFFu);
    RedDebug::ClearFrame();
}

}  // namespace

namespace {

TEST_F(RegionTest, RandomPointsFillEachShapeAndAPlaneGivesTheOrigin) {
    auto sphere = Make(Record(kSphere, Vector3(), Vector3(10, 0, 0)));
    sphere->SetRadius(2.0f);
    // Seven volumes: a sphere, an aligned and a turned box, cylinders along x, y and z, and a
    // tilted one. Most sit off the origin, so a result that forgot the centre would show.
    std::unique_ptr<RedRegion> shapes[] = {
        std::move(sphere),
        Make(Record(kBox, Vector3(2, 1, 3), Vector3(0, 5, 0))),
        Make(Record(kBox, Vector3(2, 1, 3), Vector3(-4, 0, 4), Vector3(0.6f, 0, 0.8f), Vector3(0, 1, 0),
                    Vector3(-0.8f, 0, 0.6f))),
        Make(Record(kCylinder, Vector3(1, 4, 0), Vector3(3, 3, 3), Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1))),
        Make(Record(kCylinder, Vector3(1, 4, 0), Vector3(0, 0, -6))),
        Make(Record(kCylinder, Vector3(1, 4, 0), Vector3(), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0))),
        Make(Record(kCylinder, Vector3(1, 4, 0), Vector3(), Vector3(1, 0, 0), Vector3(0, 0.6f, 0.8f),
                    Vector3(0, -0.8f, 0.6f))),
    };
    for (const auto& region : shapes) {
        // Adds the shape number to failures inside the loop, whose own messages give only the
        // draw.
        SCOPED_TRACE(region->GetShape());
        float reach = 0.0f;
        for (int i = 0; i < 300; ++i) {
            const Vector3 p = region->RandomPoint();
            // The test is strict, so a point exactly on the surface would fail as well.
            ASSERT_TRUE(region->ContainsPoint(p)) << i;
            const Vector3 d = p - region->GetCentre();
            reach = std::max(reach, D3DXVec3Length(&d));
        }
        // Returning the centre each time would pass the containment test; the farthest of the 300
        // draws rules that out.
        EXPECT_GT(reach, 0.8f) << "the points spread through the volume";
        const Vector3 offset = RedRegion::RandomOffset(region.get());
        // An offset is relative to the centre, which has to be added back before testing.
        EXPECT_TRUE(region->ContainsPoint(region->GetCentre() + offset));
    }
    auto plane = Make(Record(kPlane, Vector3(), Vector3(0, 1, 0), Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0)));
    // A half space has no finite volume to draw from, so the result is the origin, not the plane's
    // centre at y 1. A null region likewise gives a zero offset.
    EXPECT_EQ(plane->RandomPoint(), Vector3(0, 0, 0));
    EXPECT_EQ(RedRegion::RandomOffset(nullptr), Vector3(0, 0, 0));
}

}  // namespace
