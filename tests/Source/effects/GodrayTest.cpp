// God rays read from a level's effect and class chunks and placed by a world
// chunk: the manager's settings and their limits, the shaft counts, which
// source lights up and when a ray retires, the clipping and fades of a render
// and the frame's strip.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "PatchFixture.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Source/collision/CollisionClass.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionTerrain.h"
#include "Source/effects/EffectFramework.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/GodrayClass.h"
#include "Source/effects/GodrayEffectObject.h"
#include "Source/effects/GodrayManager.h"
#include "Source/effects/OvEffectClass.h"

namespace {

using V = ChunkWriter::Value;
using Records = std::vector<std::pair<uint32_t, std::vector<V>>>;

// Steps the god ray manager by hand under a known sun and one camera, and reads back its sources,
// ray sets and last strip. Order matters throughout: OnLevelLoaded resets the settings, an effect
// record then sizes the pools, and only after that can a source be added. Update lights, ages and
// retires rays, while Render marks the ones in view, and a ray that goes unmarked is dropped by a
// later Update. The manager, the default light and the view cameras are shared state, which the
// fixture sets up and puts back around each test.
constexpr uint32_t kSources = 0x74E6240Du, kRaySets = 0xD760C55Du, kMaxShafts = 0x7C0DAA5Du,
                   kMinShafts = 0xF21598CFu, kTilt = 0x34904329u, kScale = 0x6D9B436Eu;

class GodrayTest : public PatchFixture {
protected:
    void SetUp() override {
        PatchFixture::SetUp();
        CreateAllEffects();
        manager_ = GodrayManager::Get();
        ASSERT_NE(manager_, nullptr);
        manager_->OnLevelLoaded();
        // The root class named "godray", which Shafts gives as the base of the classes it defines.
        roots_.push_back(new GodrayClass(HashName("godray")));
        // A default light that exists already is borrowed and gets its direction back in TearDown;
        // otherwise one is made here and taken out again there.
        sun_ = GetDefaultLight(0);
        if (sun_ == nullptr) {
            ownSun_ = true;
            SetDefaultLight(0, new RedDirectionalLight(Vector3(0, -1, 0), Vector4(1.0f, 0.9f, 0.8f, 1.0f)));
            sun_ = GetDefaultLight(0);
        }
        ASSERT_NE(sun_, nullptr);
        savedSun_ = sun_->direction_;
        // A slanted sun, so that the ray direction and the length down to the ground can be
        // checked against sqrt(0.3 x 0.3 + 1) = sqrt(1.09).
        sun_->SetDirection(Normalized(Vector3(0.3f, -1.0f, 0.0f)));
        Look(Vector3(0.0f, 0.0f, 0.0f));
        cameras_[0] = &camera_;
        GodrayManager::SetViewCameras(cameras_, 1);
    }
    // Also runs when an ASSERT stopped SetUp early, hence the checks for a null sun and for live
    // effects. The views go first, since they point at this fixture's camera.
    void TearDown() override {
        GodrayManager::SetViewCameras(nullptr, 0);
        if (ownSun_) SetDefaultLight(0, nullptr);
        else if (sun_ != nullptr) sun_->SetDirection(savedSun_);
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        PatchFixture::TearDown();
    }
    // The manager's "effect" record.
    void Settings(const Records& records) {
        ASSERT_TRUE(ReadLevel([&](ChunkWriter& w) {
            w.Begin("fx__");
            w.U32Chunk("INFO", HashName("tst_rays"));
            w.Property(HashName("effect"), {V("Godray")});
            w.Begin("SCOP");
            for (const auto& r : records) w.Property(r.first, r.second.data(), r.second.size());
            // Added to whatever the caller passes, so the manager is enabled after each Settings
            // call.
            w.Property(HashName("enable"), {V(1.0f)});
            w.End();
            w.End();
        }));
    }
    // Sixteen sources and four ray sets. The minimum is 3 unless the maximum is lower: Pools(1)
    // sets both to 1, which fixes the number of shafts at exactly one.
    void Pools(float shafts = 6.0f) {
        Settings({{kSources, {V(16.0f)}}, {kRaySets, {V(4.0f)}}, {kMaxShafts, {V(shafts)}},
                  {kMinShafts, {V(shafts < 3.0f ? shafts : 3.0f)}}});
    }
    GodrayClass* Shafts(const char* name, const PatchProps& props) {
        return Define<GodrayClass>("godray", name, props);
    }
    // Steps until a ray is active (the first chance is after two seconds), rendering between steps.
    void LightUp() {
        // 2.5 seconds pass the two-second wait and light a ray; the render marks it as seen, and
        // the next half second brings its fade to 0.5, the factor in the intensities the tests
        // expect.
        manager_->Update(2.5f);
        manager_->Render(0);
        manager_->Update(0.5f);   // half faded in
    }

    GodrayManager* manager_ = nullptr;
    RedDirectionalLight* sun_ = nullptr;
    Vector3 savedSun_;
    bool ownSun_ = false;
    const RedCamera* cameras_[1] = {};
};

// The ground as the rays' terrain cast sees it: the plane y = height; a ray starting at or below it is
// blocked where it starts (a source behind a wall of earth).
class PlaneGround : public CollisionTerrain {
public:
    // The base gets no terrain data; the overrides below answer from the plane alone.
    explicit PlaneGround(float height) : CollisionTerrain(COLLISION_CLASS_TERRAIN, nullptr, nullptr, nullptr), y_(height) {}
    // Returns the fraction of the length that is free, 1 when nothing is hit. From y = 10 over a
    // plane at 0, with direction.y = -0.958 and length 40, it is 10 / 38.3 = 0.261, which is 10.44
    // units along the ray.
    float RayCast(const Vector3& origin, const Vector3& direction, float length, Vector3* outNormal,
                  int32_t*) override {
        // Level and rising rays that start above the plane keep this 1; the division is done only
        // for a falling ray, so its divisor can't be 0 for a positive length.
        float f = 1.0f;
        if (origin.y <= y_) f = 0.0f;
        else if (direction.y < 0.0f) f = std::min(1.0f, (origin.y - y_) / (-direction.y * length));
        // The normal is written only on a hit, and a caller may pass null for it.
        if (f < 1.0f && outNormal != nullptr) *outNormal = Vector3(0, 1, 0);
        return f;
    }
    bool CollideObject(CollisionObject*, ContactPlanes*) override { return false; }
    const Vector3& GetPosition() const override { return matrix_.Row(3); }
    const Matrix4& GetMatrix() const override { return matrix_; }

private:
    float y_;
    Matrix4 matrix_ = Matrix4::Identity();
};

}  // namespace

TEST_F(GodrayTest, TheEffectRecordSizesThePoolsWithinTheirLimits) {
    struct Case {
        float sources, raySets, maxShafts, minShafts;
        uint32_t wantSources, wantRaySets, wantMax, wantMin;
    };
    // Each row has four record values and then the four the manager must hold. The limit of 8
    // applies to the minimum as well as to the maximum: 12 and 9 both end at 8.
    const Case cases[] = {
        {16, 4, 6, 3, 16, 4, 6, 3},
        {0, 0, 0, 0, 1, 1, 1, 1},                // 0 becomes 1
        {-1, -5, 12, 9, 0, 0, 8, 8},             // a negative capacity is none; shafts above 8 are 8
        {1e9f, 2000, 2.9f, 1.5f, 1024, 1024, 2, 1},   // capacities held to 1024; counts truncated
    };
    for (const Case& c : cases) {
        // Resets the settings, so that no row inherits sizes from the one before.
        manager_->OnLevelLoaded();
        Settings({{kSources, {V(c.sources)}}, {kRaySets, {V(c.raySets)}}, {kMaxShafts, {V(c.maxShafts)}},
                  {kMinShafts, {V(c.minShafts)}}});
        const GodrayManager::Settings& s = manager_->GetSettings();
        EXPECT_EQ(s.sourceCapacity, c.wantSources) << c.sources;
        EXPECT_EQ(s.raySetCapacity, c.wantRaySets) << c.raySets;
        EXPECT_EQ(s.maxShafts, c.wantMax) << c.maxShafts;
        EXPECT_EQ(s.minShafts, c.wantMin) << c.minShafts;
        EXPECT_TRUE(manager_->IsEnabled());
    }
    manager_->OnLevelLoaded();
    Settings({{kTilt, {V(90.0f)}}, {kScale, {V(2.0f), V(3.0f)}}, {HashName("texture"), {V("tst_shaft")}}});
    const GodrayManager::Settings& s = manager_->GetSettings();
    // The record gives the tilt in degrees and the settings keep radians: 90 becomes pi / 2.
    EXPECT_NEAR(s.tilt, 1.5707963f, 1e-5f);
    EXPECT_EQ(s.scaleAcross, 2.0f);
    EXPECT_EQ(s.scaleAlong, 3.0f);
    EXPECT_EQ(s.texture, HashName("tst_shaft"));
    EXPECT_NE(manager_->GetShader(), nullptr);
    GodraySourceParams p;
    // Id 0 stands for no source; real ids start at 1. The reset above dropped the pools, and this
    // record names no capacity.
    EXPECT_EQ(manager_->AddSource(p, Vector3(0, 0, 0)), 0u) << "no pool: nothing is added";
    manager_->OnLevelLoaded();
    EXPECT_FALSE(manager_->IsEnabled()) << "each level starts disabled";
    // The shaft maximum after a reset, with no record read.
    EXPECT_EQ(manager_->GetSettings().maxShafts, 6u);
}

TEST_F(GodrayTest, AShaftCountGrowsWithTheSourceRadiusAndAShaftFadesInAndOut) {
    Pools();
    // Radius 1 is half the reference radius of 2: 3 x 0.5 + 3 = 4.5, cut to 4. The first 3 is the
    // span between the bounds 3 and 6, the second the minimum.
    EXPECT_EQ(manager_->ShaftCountCap(1.0f), 4u) << "int(3 x 0.5 + 3)";
    EXPECT_EQ(manager_->ShaftCountCap(3.0f), 6u) << "past the reference radius: the maximum";
    // The envelope is symmetric about 0.5: 0.2 and 0.8 both give half.
    EXPECT_FLOAT_EQ(GodrayManager::ShaftEnvelope(0.2f), 0.5f);
    EXPECT_FLOAT_EQ(GodrayManager::ShaftEnvelope(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(GodrayManager::ShaftEnvelope(0.8f), 0.5f);
    // Placed sources of two radii light up one at a time; their counts stay within the bounds.
    std::set<uint32_t> small, large;
    for (int round = 0; round < 24; ++round) {
        manager_->OnLevelLoaded();
        Pools();
        GodraySourceParams p;
        p.radius = round % 2 == 0 ? 1.0f : 3.0f;
        ASSERT_NE(manager_->AddSource(p, Vector3(0.0f, 10.0f, -20.0f)), 0u);
        // At most 23 steps of 0.01 make 0.23 seconds, far below the two-second wait, so the ray
        // still lights in the long step that follows.
        for (int k = 0; k < round; ++k) manager_->Update(0.01f);   // another start time: other draws
        manager_->Update(2.5f);
        ASSERT_EQ(manager_->GetRaySetCount(), 1u);
        const GodrayRaySet* set = manager_->GetRaySet(0);
        (round % 2 == 0 ? small : large).insert(set->shaftCount);
        for (uint32_t i = 0; i < set->shaftCount; ++i) {
            const GodrayShaft& shaft = set->shafts[i];
            EXPECT_GE(shaft.lifetime, 2.0f);
            EXPECT_LE(shaft.lifetime, 5.0f);
            EXPECT_LE(shaft.intensity, shaft.baseIntensity);
            // Each shaft's offset lies in a disc of the source's radius; the small margin is for
            // rounding.
            EXPECT_LE(std::hypot(shaft.discX, shaft.discZ), p.radius + 1e-4f);
        }
    }
    // Both 3 and 4 must turn up within the twelve rounds of the small radius. For the large one,
    // two different counts between 3 and 6 are enough.
    EXPECT_EQ(small, (std::set<uint32_t>{3, 4}));
    EXPECT_GE(*large.begin(), 3u);
    EXPECT_LE(*large.rbegin(), 6u);
    EXPECT_GT(large.size(), 1u);
}

TEST_F(GodrayTest, TheLongestWaitingVisibleSourceLightsAndAnUnseenRayRetires) {
    Pools();
    GodraySourceParams p;
    // Added before the one ahead, so a choice made by waiting time alone, with no test of the
    // view, could light this one.
    const uint32_t behind = manager_->AddSource(p, Vector3(0.0f, 10.0f, 30.0f));   // behind the camera
    const uint32_t ahead = manager_->AddSource(p, Vector3(0.0f, 10.0f, -20.0f));
    const uint32_t far = manager_->AddSource(p, Vector3(0.0f, 10.0f, -200.0f));   // beyond 80
    manager_->Update(1.0f);
    EXPECT_EQ(manager_->GetRaySetCount(), 0u) << "nothing before two seconds";
    manager_->Update(1.5f);
    ASSERT_EQ(manager_->GetRaySetCount(), 1u);
    EXPECT_EQ(manager_->GetRaySet(0)->source, manager_->GetSource(ahead));
    // A stamp of 0 marks a lit source; a waiting one holds a frame number.
    EXPECT_EQ(manager_->GetSource(ahead)->inactiveStamp, 0u);
    EXPECT_NEAR(manager_->GetSource(ahead)->rayLength, 40.0f, 1e-4f) << "nothing in the way: the whole length";
    // The sun's direction normalised: (0.3, -1) divided by its length, sqrt(1.09).
    const Vector3 d = manager_->GetRayDirection();
    EXPECT_NEAR(d.x, 0.3f / std::sqrt(1.09f), 1e-5f);
    EXPECT_NEAR(d.y, -1.0f / std::sqrt(1.09f), 1e-5f);
    EXPECT_NE(manager_->GetSource(behind)->inactiveStamp, 0u);
    EXPECT_NE(manager_->GetSource(far)->inactiveStamp, 0u);

    manager_->Update(0.1f);   // seen at activation: kept once
    ASSERT_EQ(manager_->GetRaySetCount(), 1u);
    // Activation counts as having been seen once, and the Update before used that up. With no
    // Render in between, this one retires the ray.
    manager_->Update(0.1f);   // no render saw it
    EXPECT_EQ(manager_->GetRaySetCount(), 0u);
    // With the current frame as its stamp, the source waits from now on like a newly added one.
    EXPECT_EQ(manager_->GetSource(ahead)->inactiveStamp, manager_->GetFrameCounter()) << "a fresh stamp";

    // A render keeps it alive; a source removed while shown takes its ray along.
    manager_->Update(2.5f);
    ASSERT_EQ(manager_->GetRaySetCount(), 1u);
    // Each pass marks the ray before the Update that would otherwise drop it. The five steps add
    // up to half a second, too little for a second ray to light.
    for (int i = 0; i < 5; ++i) {
        manager_->Render(0);
        manager_->Update(0.1f);
    }
    EXPECT_EQ(manager_->GetRaySetCount(), 1u);
    manager_->RemoveSource(ahead);
    EXPECT_EQ(manager_->GetRaySetCount(), 0u);
    // The two that never lit, behind the camera and too far away, are still in the pool.
    EXPECT_EQ(manager_->GetUsedSourceCount(), 2u);

    // No view: nothing lights up.
    GodrayManager::SetViewCameras(cameras_, 0);
    // The same position lit up earlier in this test, so only the missing view can keep it dark.
    manager_->AddSource(p, Vector3(0.0f, 10.0f, -20.0f));
    manager_->Update(2.5f);
    EXPECT_EQ(manager_->GetRaySetCount(), 0u);

    // The next count would be 0, which as a stamp means lit; the counter therefore has to step
    // over it to 1.
    manager_->SetFrameCounter(0xFFFFFFFFu);
    manager_->Update(0.1f);
    EXPECT_EQ(manager_->GetFrameCounter(), 1u) << "the counter wraps past 0";
}

TEST_F(GodrayTest, ARenderClipsFadesAndDrawsEachShaftAsTwelveVerticesOfOneStrip) {
    // Exactly one shaft, so the vertex and index counts below are those of a single shaft.
    Pools(1.0f);
    GodraySourceParams p;
    p.colour = 0xFF80C0FFu;
    manager_->AddSource(p, Vector3(0.0f, 10.0f, -20.0f));
    LightUp();
    ASSERT_EQ(manager_->GetRaySetCount(), 1u);
    ASSERT_EQ(manager_->GetRaySet(0)->shaftCount, 1u);

    manager_->Render(0x200000);
    EXPECT_EQ(manager_->GetLastVertexCount(), 0u) << "the reflection pass marks, never draws";
    // Being marked here is enough to keep a ray alive that shows only in a reflection.
    EXPECT_EQ(manager_->GetRaySet(0)->seen, 1u);

    const std::vector<PatchDraw> drawn = Submitted([&] { manager_->Render(0); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(manager_->GetLastVertexCount(), 12u);
    // A shaft takes 22 indices when two of them join it to the next; the last shaft leaves those
    // two out.
    EXPECT_EQ(manager_->GetLastIndexCount(), 20u);
    const uint16_t* index = manager_->GetLastIndices();
    const std::vector<uint16_t> strip(index, index + 20);
    // Four rows of vertices run along the ray: 0-1, 2-5, 6-9 and 10-11. The strip covers the three
    // bands between them, and the doubled 2 and 9 make triangles without area, where it turns from
    // one band into the next. Its 20 indices give 18 triangles, 4 of them empty.
    EXPECT_EQ(strip, (std::vector<uint16_t>{5, 1, 4, 0, 3, 2, 2, 6, 3, 7, 4, 8, 5, 9, 9, 8, 11, 7, 10, 6}));
    const GodrayRaySet* set = manager_->GetRaySet(0);
    EXPECT_NEAR(set->intensity, 0.5f, 1e-4f) << "half faded in, full seen side on, near and square to the view";
    EXPECT_EQ(set->startClipped, 0);
    const GodrayManager::Vertex* v = manager_->GetLastVertices();
    // The inner two vertices of each middle row. The other eight have the same colour with alpha
    // 0, so a shaft fades to its edges and ends without a change of hue.
    for (int i : {3, 4, 7, 8}) {
        EXPECT_EQ(v[i].colour & 0x00FFFFFFu, 0x80C0FFu);
        EXPECT_GT(v[i].colour >> 24, 0u) << "the core is lit";
    }
    for (int i : {0, 1, 2, 5, 6, 9, 10, 11}) EXPECT_EQ(v[i].colour, 0x0080C0FFu) << "edges are clear";
    // The ends lie on the ray: its start and 40 further along the sun.
    const Vector3 mid0 = (v[0].position + v[1].position) * 0.5f, mid10 = (v[10].position + v[11].position) * 0.5f;
    const Vector3 along = mid10 - mid0;
    EXPECT_NEAR(std::sqrt(Dot(along, along)), 40.0f, 1e-3f);
}

TEST_F(GodrayTest, ARaySeenEndOnIsDarkAndAClippedStartShiftsTheTextureAlongTheRay) {
    Pools(1.0f);
    GodraySourceParams p;
    // Looking straight down the sun's direction from above the source: end on.
    sun_->SetDirection(Vector3(0.0f, -1.0f, 0.0f));
    // The camera looks along the negative of row 2, here (0, -1, 0), and stands 30 above the
    // source. View and ray are then parallel, and the factor 1 - b^4 becomes 0 at b = 1.
    Matrix4 down = Matrix4::Identity();
    down.Row(1) = Vector3(0, 0, -1);
    down.Row(2) = Vector3(0, 1, 0);
    down.Row(3) = Vector3(0, 40, -20);
    camera_.SetMatrix(down);
    manager_->AddSource(p, Vector3(0.0f, 10.0f, -20.0f));
    LightUp();
    ASSERT_EQ(manager_->GetRaySetCount(), 1u);
    manager_->Render(0);
    EXPECT_EQ(manager_->GetRaySet(0)->intensity, 0.0f);
    EXPECT_EQ(manager_->GetLastVertexCount(), 0u) << "a dark ray is not drawn";

    // Rays slanting away from a camera whose near plane cuts off their start.
    manager_->OnLevelLoaded();
    // The reset dropped the pools along with the settings, so they are sized again before a source
    // is added.
    Pools(1.0f);
    const Vector3 d = Normalized(Vector3(0.0f, -1.0f, -1.0f));
    sun_->SetDirection(d);
    Look(Vector3(0.0f, 0.0f, 0.0f));
    // The source is 5 behind the camera. Its ray travels 40 x sqrt(0.5) = 28.28 along -z and so
    // ends in front, at z = -23.28.
    manager_->AddSource(p, Vector3(0.0f, 10.0f, 5.0f));
    LightUp();
    ASSERT_EQ(manager_->GetRaySetCount(), 1u);
    manager_->Render(0);
    const GodrayRaySet* set = manager_->GetRaySet(0);
    ASSERT_EQ(set->startClipped, 1);
    // From z = 5 to the near plane at z = -1 are 6 of the 28.28 units, so k is 0.212 and 31.5 of
    // the 40 stay visible.
    const float k = 6.0f / (5.0f + 40.0f * std::sqrt(0.5f) - 5.0f);   // (f - o) / (f - b): near plane at 1
    EXPECT_NEAR(set->visibleLength, (1.0f - k) * 40.0f, 1e-3f);
    // At 45 degrees b is sqrt(0.5), so b^4 is 0.25 and the factor 0.75.
    EXPECT_NEAR(set->intensity, 0.5f * 0.75f, 1e-4f) << "half faded in, times 1 - b^4 at 45 degrees";
    ASSERT_EQ(manager_->GetLastVertexCount(), 12u);
    const float h = 8.0f / (1.5f * 40.0f);
    // The cut-off length, 40 - 31.5 = 8.49, times 1.5 moves the coordinate on by 12.73. The
    // pattern then stays in place when the start of the ray is clipped.
    float q = set->shafts[0].phaseAlong + (40.0f - set->visibleLength) * 1.5f;
    // Drops whole steps and leaves a value from -8 up to -7: with a phase of 0, 12.73 - int(20.73)
    // = -7.27.
    q -= static_cast<float>(static_cast<int>(q + 8.0f));
    EXPECT_NEAR(manager_->GetLastVertices()[0].along, q * h, 1e-4f) << "the texture stays fixed along the ray";
}

TEST_F(GodrayTest, PlacedClassesAddSpreadSourcesAndAnEffectInstanceCarriesOneThatFollowsIt) {
    Pools();
    GodrayClass* c = Shafts("tst_sunshafts", {{GodrayClass::kPropCount, "3"},
                                              {GodrayClass::kPropSpread, "2"},
                                              {GodrayClass::kPropRadius, "1.5"},
                                              {GodrayClass::kPropColour, "255 220 160"}});
    ASSERT_NE(c, nullptr);
    // 255, 220 and 160 are FF, DC and A0, behind an alpha of FF.
    EXPECT_EQ(c->params.colour, 0xFFFFDCA0u) << "alpha 255 with three numbers";
    ASSERT_TRUE(PlaceByWorld("tst_sunshafts", {Vector3(5.0f, 10.0f, -20.0f)}));
    ASSERT_EQ(manager_->GetUsedSourceCount(), 3u);
    for (uint32_t id = 1; id <= 3; ++id) {
        const GodraySource* s = manager_->GetSource(id);
        // The spread holds for each axis on its own: up to 2 either way from the placed point.
        EXPECT_LE(std::fabs(s->position.x - 5.0f), 2.0f);
        EXPECT_LE(std::fabs(s->position.y - 10.0f), 2.0f);
        EXPECT_LE(std::fabs(s->position.z + 20.0f), 2.0f);
        EXPECT_EQ(s->radius, 1.5f);
    }
    // Counts from data: none below 0; a huge one fills the pool and no more.
    GodrayClass* none = Shafts("tst_noshafts", {{GodrayClass::kPropCount, "-4"}});
    GodrayClass* many = Shafts("tst_allshafts", {{GodrayClass::kPropCount, "1000000000"}});
    EXPECT_EQ(none->count, 0);
    EXPECT_EQ(many->count, GodrayClass::kMaxCount);
    Place(none, Vector3(0, 0, 0));
    EXPECT_EQ(manager_->GetUsedSourceCount(), 3u);
    Place(many, Vector3(0, 0, 0));
    // Three were in use, so only 13 of the many fit into the pool of 16.
    EXPECT_EQ(manager_->GetUsedSourceCount(), 16u);

    // Empties the full pool; without it the instance below would get no source.
    manager_->OnLevelLoaded();
    Pools();
    ASSERT_TRUE(ReadLevel([&](ChunkWriter& w) {
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName("tst_shaft_fx"));
        w.Property("Godray", {V("tst_shaft_fx")});
        w.Begin("SCOP");
        w.Property(GodrayClass::kPropRadius, {V(0.75f)});
        // The fourth number is the alpha: 300 is held to FF, -2 to 00, 128 is 80 and 64 is 40,
        // which gives 0x40FF0080.
        w.Property(GodrayClass::kPropColour, {V(300.0f), V(-2.0f), V(128.0f), V(64.0f)});
        w.End();
        w.End();
    }));
    OvEffectClass* fx = OvEffectClass::Find(HashName("tst_shaft_fx"));
    ASSERT_NE(fx, nullptr);
    auto* cls = dynamic_cast<GodrayClass*>(fx);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->params.colour, 0x40FF0080u) << "each number held to 0..255";
    auto* instance = dynamic_cast<GodrayEffectObject*>(fx->CreateInstance());
    ASSERT_NE(instance, nullptr);
    // The source is taken when the instance is created, before it is placed; placing then only
    // moves it.
    ASSERT_NE(instance->GetSourceId(), 0u);
    const Vector3 at(3.0f, 12.0f, -15.0f);
    instance->PlaceAtPointUpright(&at, false);
    const GodraySource* s = manager_->GetSource(instance->GetSourceId());
    EXPECT_EQ(s->position.x, 3.0f);
    EXPECT_EQ(s->position.z, -15.0f);
    EXPECT_EQ(s->radius, 0.75f);
    OvEffectObject::DestroyAll();
    EXPECT_EQ(manager_->GetUsedSourceCount(), 0u) << "the instance's source goes with it";
}

TEST_F(GodrayTest, ARayStopsAtTheGroundAndASourceBehindItStaysDarkForGood) {
    ASSERT_TRUE(CreateCollisionManager(Vector3(-256, -64, -256), Vector3(256, 64, 256)));
    // A local whose address is registered as the terrain, so it has to be taken out again before
    // the test ends.
    PlaneGround ground(0.0f);
    ASSERT_TRUE(SetCollisionTerrain(&ground));
    Pools();
    GodraySourceParams p;
    // Half a unit below the plane: RayCast returns 0 for it at once, though the camera has it in
    // view.
    const uint32_t buried = manager_->AddSource(p, Vector3(0.0f, -0.5f, -20.0f));   // in the hill ahead
    const uint32_t above = manager_->AddSource(p, Vector3(2.0f, 10.0f, -20.0f));
    ASSERT_EQ(manager_->GetUsedSourceCount(), 2u);
    manager_->Update(2.5f);
    ASSERT_EQ(manager_->GetRaySetCount(), 1u);
    // A single Update both gives up the buried source and lights this one; a blocked source
    // doesn't use up the turn.
    EXPECT_EQ(manager_->GetRaySet(0)->source, manager_->GetSource(above));
    // 10 m down along (0.3, -1) / |(0.3, -1)|: the ray ends on the ground, short of the 40 m it may have.
    EXPECT_NEAR(manager_->GetSource(above)->rayLength, 10.0f * std::sqrt(1.09f), 1e-3f);
    EXPECT_NEAR(manager_->GetSource(above)->end.y, 0.0f, 1e-4f);
    EXPECT_EQ(manager_->GetUsedSourceCount(), 1u) << "the buried source is released for good";
    // The released entry can still be read by its id, and a length of -1 marks it as blocked.
    EXPECT_EQ(manager_->GetSource(buried)->rayLength, -1.0f);
    SetCollisionTerrain(nullptr);
    DestroyCollisionManager();
}

// Close to 400 lit rays of eight shafts are over 3,000 shafts; a frame's strip keeps 16-bit counts: the first
// 372 rays (2,976 shafts, 65,470 indices) are drawn and the rest wait.
TEST_F(GodrayTest, AFrameDrawsTheRaysWhoseShaftsFitSixteenBitCountsAndTheRestWait) {
    // Equal bounds give each ray exactly eight shafts, which the totals below count on.
    Settings({{kSources, {V(400.0f)}}, {kRaySets, {V(400.0f)}}, {kMaxShafts, {V(8.0f)}}, {kMinShafts, {V(8.0f)}}});
    GodraySourceParams p;
    p.radius = 10.0f;
    for (int i = 0; i < 400; ++i)
        ASSERT_NE(manager_->AddSource(p, Vector3(0.05f * static_cast<float>(i % 20) - 0.5f, 10.0f,
                                                 -20.0f - 0.05f * static_cast<float>(i / 20))),
                  0u);
    // Each pass lights at most one more ray, hence as many passes as sources. Both renders are
    // needed: the rays already lit must be marked again before each Update.
    for (int i = 0; i < 400; ++i) {   // a ray lights, then half fades in
        manager_->Update(2.1f);
        manager_->Render(0);
        manager_->Update(0.5f);
        manager_->Render(0);
    }
    // Need not be all 400; it only has to exceed what one strip can take.
    const uint32_t lit = manager_->GetRaySetCount();
    ASSERT_GT(lit, 372u) << "more shafts than a strip holds";
    for (uint32_t i = 0; i < lit; ++i) ASSERT_EQ(manager_->GetRaySet(i)->shaftCount, 8u);
    Submitted([&] { manager_->Render(0); });
    // 372 x 8 = 2,976 shafts, or 35,712 vertices. The indices are what limits the strip: one more
    // ray adds 8 x 22 = 176 to 65,470 and makes 65,646, past 65,535. Rays are left out whole.
    EXPECT_EQ(manager_->GetLastVertexCount(), 372u * 8u * GodrayManager::kVerticesPerShaft);
    // One strip: 22 indices a shaft with the two that join it to the next, none after the last.
    EXPECT_EQ(manager_->GetLastIndexCount(), 372u * 8u * GodrayManager::kIndicesPerShaft - 2u);
    EXPECT_LE(manager_->GetLastIndexCount(), 65535u);
}
