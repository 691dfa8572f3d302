// The light kinds: the derived values their setters keep (fixed-function
// records, inverse ranges, cones), the lazy projections, the spot's cone
// test, visibility from a camera (regions through the scene's region hooks),
// the debug outlines and the omni lights' pool.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedOmniLight.h"
#include "Graphics/scene/RedSpotLight.h"
#include "Graphics/scene/RedDebug.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneRegions.h"
#include "support/CapturedLog.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Transforms a point as a row vector: the translation sits in row 3 and w is taken as 1. The
// result is not divided by w, so for a perspective matrix the caller divides by ApplyW.
Vector3 Apply(const Matrix4& m, const Vector3& p) {
    return Vector3(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
                   p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
                   p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]);
}
// The fourth component of the same product, from column 3. It is the divisor for the spot light's
// projection.
float ApplyW(const Matrix4& m, const Vector3& p) { return p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]; }

TEST(LightKinds, OmniRecordGivesTheColourAtHalfTheRangeAndFollowsItsSetters) {
    // Half the range is 5, and 5 squared is 25, so red 1 becomes 25 and green 0.5 becomes 12.5;
    // alpha is not scaled. With a quadratic attenuation of 1 the light is divided by distance
    // squared, which brings it back to its own colour at 5 units.
    RedOmniLight lamp(Vector3(1, 2, 3), 10.0f, Vector4(1, 0.5f, 0, 1));
    EXPECT_EQ(lamp.type_, static_cast<uint32_t>(kLightOmni));
    EXPECT_EQ(lamp.fixedFunction_.Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(lamp.fixedFunction_.Diffuse.r, 25.0f);
    EXPECT_FLOAT_EQ(lamp.fixedFunction_.Diffuse.g, 12.5f);
    EXPECT_FLOAT_EQ(lamp.fixedFunction_.Diffuse.b, 0.0f);
    EXPECT_FLOAT_EQ(lamp.fixedFunction_.Diffuse.a, 1.0f);
    EXPECT_FLOAT_EQ(lamp.fixedFunction_.Specular.g, 12.5f);
    EXPECT_FLOAT_EQ(lamp.fixedFunction_.Range, 250.0f);   // (10/2)² x 10
    EXPECT_FLOAT_EQ(lamp.fixedFunction_.Attenuation2, 1.0f);
    EXPECT_FLOAT_EQ(lamp.inverseRange_, 0.1f);
    EXPECT_FLOAT_EQ(lamp.inverseRangeSquared_, 0.01f);
    // World to the unit sphere, rebuilt only when asked after a move.
    lamp.SetPosition(Vector3(10, 0, 0));
    EXPECT_TRUE(lamp.transformDirty_);
    // The point lies 10 from the new centre, which is exactly the range, so it lands on the unit
    // sphere: (20 - 10) / 10 = 1. GetTransform rebuilds the matrix here and clears the dirty flag.
    const Vector3 edge = Apply(lamp.GetTransform(), Vector3(20, 0, 0));
    EXPECT_FALSE(lamp.transformDirty_);
    EXPECT_FLOAT_EQ(edge.x, 1.0f);
    EXPECT_FLOAT_EQ(lamp.fixedFunction_.Position.x, 10.0f);
    // No range: no reach, identity transform.
    lamp.SetRange(0.0f);
    // A range of 0 has no inverse. The setter stores the largest finite float instead of dividing,
    // which keeps infinity out of later arithmetic.
    EXPECT_EQ(lamp.inverseRange_, FLT_MAX);
    EXPECT_EQ(lamp.inverseRangeSquared_, FLT_MAX);
    EXPECT_EQ(lamp.GetTransform().m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(lamp.fixedFunction_.Diffuse.r, 0.0f) << "the record follows the range";
}

TEST(LightKinds, SpotDefaultsConesAndSlantRange) {
    // The direction is passed with length 3 to show that it gets normalised. No cone is passed, so
    // the checks below see the defaults: a full outer angle of a right angle and an inner one of
    // half that.
    RedSpotLight spot(Vector4(1, 1, 1, 1), Vector3(0, -3, 0), Vector3(0, 10, 0), 8.0f, 0.5f);
    EXPECT_FLOAT_EQ(spot.cosOuter_, std::cos(kPi / 4));
    EXPECT_FLOAT_EQ(spot.cosInner_, std::cos(kPi / 8));
    EXPECT_FLOAT_EQ(spot.tanOuter_, 1.0f);
    // The slant range is the length of the cone's side, range / cos(half angle): 8 / cos(45°) =
    // 11.31.
    EXPECT_NEAR(spot.slantRange_, 8.0f * std::sqrt(2.0f), 1e-4f);
    // The record takes the full outer angle, while cosOuter_ and tanOuter_ are kept for the half
    // angle.
    EXPECT_FLOAT_EQ(spot.fixedFunction_.Phi, kPi / 2);
    EXPECT_FLOAT_EQ(spot.fixedFunction_.Falloff, 0.5f);
    EXPECT_FLOAT_EQ(spot.direction_.y, -1.0f) << "normalised";
    EXPECT_FLOAT_EQ(spot.fixedFunction_.Diffuse.r, 16.0f);
    spot.SetOuterCone(kPi / 3);
    // The setter must refresh the slant range too: the half angle is now 30 degrees, so 8 / 0.866
    // = 9.24.
    EXPECT_NEAR(spot.slantRange_, 8.0f / std::cos(kPi / 6), 1e-4f);
    // The projection: the axis maps to the texture's centre, the outer cone's edge to its border.
    const Matrix4& m = spot.GetTransform();
    // Six units below the apex at y = 10, the same depth as the rim point further down, so that
    // the two differ in angle alone.
    const Vector3 onAxis(0, 4, 0);
    EXPECT_NEAR(Apply(m, onAxis).x / ApplyW(m, onAxis), 0.5f, 1e-5f);
    EXPECT_NEAR(Apply(m, onAxis).y / ApplyW(m, onAxis), 0.5f, 1e-5f);
    const Vector3 rim(6.0f * std::tan(kPi / 6), 4, 0);   // 6 below the apex, on the outer cone
    const float u = Apply(m, rim).x / ApplyW(m, rim), v = Apply(m, rim).y / ApplyW(m, rim);
    // The sum leaves open which texture axis world x falls on, and its sign: a rim point on one
    // axis is 0.5 off centre in one coordinate and 0 in the other.
    EXPECT_NEAR(std::fabs(u - 0.5f) + std::fabs(v - 0.5f), 0.5f, 1e-4f);
}

TEST(LightKinds, SpotConeTest) {
    struct Case {
        const char* what;
        Vector3 centre;
        float radius;
        bool twoSided;
        float outerCone;
        bool affected;
    };
    // Apex at the origin, axis +x, range 10.
    const Case cases[] = {
        {"on the axis ahead", {5, 0, 0}, 1, false, kPi / 2, true},
        {"across the cone's side", {5, 4.5f, 0}, 1, false, kPi / 2, true},
        {"outside the side", {5, 7, 0}, 1, false, kPi / 2, false},
        {"behind the apex, clear of it", {-5, 0, 0}, 1, false, kPi / 2, false},
        {"behind the apex, two-sided", {-5, 0, 0}, 1, true, kPi / 2, true},
        {"behind, holding the apex", {-0.5f, 0, 0}, 1, false, kPi / 2, true},
        {"cone 0: on the axis", {5, 0.5f, 0}, 1, false, 0.0f, true},
        {"cone 0: off the axis", {5, 2, 0}, 1, false, 0.0f, false},
        {"cone 0: past the range", {12, 0, 0}, 1, false, 0.0f, false},
    };
    // With an outer cone of 90 degrees the cone is 5 wide at x = 5. The sphere at y = 4.5 crosses
    // its side; the one at y = 7 is (7 - 5) x cos(45°) = 1.41 away, more than its radius of 1. At
    // cone 0 the test shrinks to a ray: 0.5 off the axis touches, 2 off does not, and 12 - 1 = 11
    // passes the range of 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RedSpotLight spot(Vector4(1, 1, 1, 1), Vector3(1, 0, 0), Vector3(0, 0, 0), 10.0f, 1.0f);
        // The constructor takes no cone, so the angle goes through the setter, which also renews
        // the values derived from it.
        spot.SetOuterCone(c.outerCone);
        spot.twoSided_ = c.twoSided;
        EXPECT_EQ(spot.AffectsSphere(c.centre, c.radius), c.affected);
    }
}

TEST(LightKinds, DirectionalProjectionAndDirections) {
    RedDirectionalLight sun(Vector3(0, -1, 0), Vector4(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(sun.fixedFunction_.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(sun.fixedFunction_.Diffuse.g, 0.5f);
    EXPECT_FLOAT_EQ(sun.fixedFunction_.Specular.b, 0.25f);
    // The offsets are written straight into the fields, past any setter, so the dirty flag has to
    // be raised by hand or GetTransform could return an older matrix.
    sun.offsetU_ = sun.offsetV_ = 0.0f;
    sun.projectionDirty_ = true;
    // For a light shining straight down, u takes world x and v takes world z; the height of 7
    // drops out.
    const Vector3 uv = Apply(sun.GetTransform(), Vector3(3, 7, -2));
    EXPECT_FLOAT_EQ(uv.x, 3.0f);
    EXPECT_FLOAT_EQ(uv.y, -2.0f);
    sun.SetDirection(Vector3(0, 2, 0));
    EXPECT_EQ(sun.direction_, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(sun.fixedFunction_.Direction.y, 1.0f);
    CapturedLog log;
    // Neither a zero vector nor one holding NaN can be normalised. Both are refused with a log
    // line, and the last good direction stays.
    sun.SetDirection(Vector3(0, 0, 0));
    sun.SetDirection(Vector3(std::nanf(""), 0, 0));
    EXPECT_EQ(sun.direction_, Vector3(0, 1, 0)) << "the previous direction is kept";
    EXPECT_TRUE(log.Contains("is not a direction"));
}

// A region hook of the test: a sphere region visible when in front of the camera.
struct FakeRegion {
    Vector3 centre;
    float radius;
};
// Shared and changeable: the test moves this region behind the camera halfway through. It starts
// 20 units ahead with radius 3.
FakeRegion s_region{{0, 0, -20}, 3};
// RedRegion serves as an opaque handle here. The pointer really leads to a FakeRegion, so nothing
// but the test's hooks, which cast it back, may look inside.
RedRegion* AsRegion(FakeRegion* r) { return reinterpret_cast<RedRegion*>(r); }
const FakeRegion& Of(const RedRegion& r) { return reinterpret_cast<const FakeRegion&>(r); }

TEST(LightKinds, VisibilityFromACamera) {
    RedCamera camera;
    camera.SetProjection(1.0f, 600.0f, 1.5707964f, 1.0f);
    camera.SetMatrix(Matrix4::Identity());   // looks along -z
    RedAmbientLight ambient;
    EXPECT_TRUE(ambient.IsVisibleFrom(camera));
    EXPECT_EQ(ambient.topColour_, Vector4(1, 1, 1, 1));
    RedOmniLight ahead(Vector3(0, 0, -50), 5.0f, Vector4(1, 1, 1, 1));
    RedOmniLight behind(Vector3(0, 0, 50), 5.0f, Vector4(1, 1, 1, 1));
    // Range 5 plus the margin of 10 makes a radius of 15, and from z = 12 that reaches z = -3, in
    // front of the camera. From z = 50 it ends at 35, still behind.
    RedOmniLight justBehind(Vector3(0, 0, 12), 5.0f, Vector4(1, 1, 1, 1));
    EXPECT_TRUE(ahead.IsVisibleFrom(camera));
    EXPECT_FALSE(behind.IsVisibleFrom(camera));
    EXPECT_TRUE(justBehind.IsVisibleFrom(camera)) << "range + 10 reaches the view";
    RedSpotLight spot(Vector4(1, 1, 1, 1), Vector3(0, -1, 0), Vector3(0, 0, 50), 5.0f, 1.0f);
    EXPECT_FALSE(spot.IsVisibleFrom(camera));

    RedDirectionalLight sun(Vector3(0, -1, 0), Vector4(1, 1, 1, 1));
    EXPECT_TRUE(sun.IsVisibleFrom(camera)) << "unbound";
    SceneRegionHooks hooks;
    // ClassifySphere returns -1 for a sphere wholly outside the view. The margin widens the region
    // before the test, as it does for the other kinds of light.
    hooks.isVisible = [](const RedRegion& r, const RedCamera& c, float margin) {
        return c.ClassifySphere(Of(r).centre, Of(r).radius + margin, -1.0f) != -1;
    };
    // Shape 1 is drawn as a sphere. The frame's row 3 is its centre; z alone is filled in because
    // the test's region stays at x = y = 0.
    hooks.outline = [](const RedRegion& r, SceneRegionOutline* out) {
        out->shape = 1;
        out->frame = Matrix4::Identity();
        out->frame.m[3][2] = Of(r).centre.z;
        out->radius = Of(r).radius;
        return true;
    };
    SetSceneRegionHooks(hooks);
    // Set directly, without the lookup by id, so the hooks need no find function.
    sun.region_ = AsRegion(&s_region);
    EXPECT_TRUE(sun.IsVisibleFrom(camera));
    s_region.centre = Vector3(0, 0, 40);
    EXPECT_FALSE(sun.IsVisibleFrom(camera)) << "its region is behind the camera";
    // The debug points gather in one shared buffer, so it is emptied before a count is taken.
    RedDebug::ClearFrame();
    sun.DebugDraw();
    ASSERT_EQ(RedDebug::GetPointCount(), 54) << "a sphere's 27 lines";
    EXPECT_EQ(RedDebug::GetPoints()[0], Vector3(-3, 0, 40)) << "the first diameter, radius 3 about the region's centre";
    RedDebug::ClearFrame();
    // Empty hooks, while region_ is still set: a light bound to a region must count as hidden when
    // nobody can answer for that region. This also clears the hooks for later tests.
    SetSceneRegionHooks(SceneRegionHooks{});
    EXPECT_FALSE(sun.IsVisibleFrom(camera)) << "bound, and no region answers";
}

TEST(LightKinds, DebugOutlinesInTheLightsColour) {
    RedDebug::ClearFrame();
    RedOmniLight lamp(Vector3(1, 2, 3), 12.0f, Vector4(1, 0.5f, 0, 1));
    lamp.DebugDraw();
    ASSERT_EQ(RedDebug::GetPointCount(), 54) << "a sphere's 27 lines";
    // Packed as alpha, red, green, blue. Green 0.5 x 255 = 127.5 loses its fraction and gives 7F.
    EXPECT_EQ(RedDebug::GetLineColours()[0], 0xFFFF7F00u);
    EXPECT_EQ(RedDebug::GetPoints()[0], Vector3(1 - 12, 2, 3)) << "the first diameter, radius 12";

    RedDebug::ClearFrame();
    RedSpotLight spot(Vector4(0, 0, 1, 1), Vector3(0, -1, 0), Vector3(0, 5, 0), 4.0f, 1.0f);
    spot.twoSided_ = true;
    spot.DebugDraw();
    // Four cones of 24 lines with two points a line make 192 points, or 48 for a cone, which is
    // the stride used below.
    ASSERT_EQ(RedDebug::GetPointCount(), 4 * 24 * 2) << "outer and inner cones, each way";
    for (int cone = 0; cone < 4; ++cone) {
        const Vector3* p = RedDebug::GetPoints() + cone * 48;
        EXPECT_EQ(p[0], Vector3(0, 5, 0)) << "a cone from the apex";
        // The apex is at y = 5 and the length is 4, so the first two cones end at y = 1 and the
        // mirrored pair at y = 9.
        const Vector3 top(0, cone < 2 ? 1.0f : 9.0f, 0);   // the length runs along the axis, then against it
        const Vector3 d = p[1] - top;
        // Even cones are outer and odd ones inner. At length 4 the default half angles give rims
        // of 4 x tan(45°) = 4 and 4 x tan(22.5°), about 1.66.
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), cone % 2 == 0 ? 4.0f : 4.0f * std::tan(kPi / 8), 1e-4f);
    }
    RedDebug::ClearFrame();
    // A directional light has no place of its own: its outline is that of its region, and without
    // one nothing is drawn.
    RedDirectionalLight unbound(Vector3(0, -1, 0), Vector4(1, 1, 1, 1));
    unbound.DebugDraw();
    EXPECT_EQ(RedDebug::GetPointCount(), 0);
}

TEST(LightKinds, OmniLightsMadeWithNewComeFromTheirPool) {
    // Counted relative to the start, so omni lights alive elsewhere do not matter.
    const uint32_t before = CountPooledOmniLights();
    RedOmniLight* a = new RedOmniLight(Vector3(), 5.0f, Vector4(1, 1, 1, 1));
    // The nothrow form has to reach the pool as well as plain new does; otherwise the count below
    // would rise by one.
    RedLight* b = new (std::nothrow) RedOmniLight(Vector3(), 5.0f, Vector4(1, 1, 1, 1));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(CountPooledOmniLights(), before + 2);
    delete b;   // through the base: the pool still gets it back
    FreeRedOmniLight(a);
    // Null is accepted and leaves the count alone.
    FreeRedOmniLight(nullptr);
    EXPECT_EQ(CountPooledOmniLights(), before);
}

TEST(LightKinds, ColourBytesAndDebugColours) {
    // The bytes are in the order blue, green, red, alpha, so 255 lands in z and 0 in x; 51 / 255 =
    // 0.2 and 102 / 255 = 0.4.
    const uint8_t bgra[4] = {255, 51, 0, 102};
    const Vector4 c = ColorToVector4(bgra);
    EXPECT_FLOAT_EQ(c.x, 0.0f);
    EXPECT_FLOAT_EQ(c.y, 0.2f);
    EXPECT_FLOAT_EQ(c.z, 1.0f);
    EXPECT_FLOAT_EQ(c.w, 0.4f);
    // 2 is clamped to FF and -1 to 00, while 0.5 gives 7F.
    EXPECT_EQ(LightDebugColor(Vector4(2, -1, 0.5f, 1)), 0xFFFF007Fu) << "clamped";
}

}  // namespace
