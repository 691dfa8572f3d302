// Grass patches: classes read from "entc" chunks and patches placed by a
// world chunk, the seeded blade set (its draw order, shapes and layouts, and
// the shapes that cannot succeed), one blade set shared by every patch, the
// wind on the class task, and the far-to-near geometry and distance fade of
// the render side.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Graphics/PC/pcRedPrimitive.h"
#include "Source/effects/DustEffect.h"
#include "Source/effects/GrassPatch.h"
#include "Source/effects/GrassPatchRenderable.h"
#include "Source/collision/CollisionManager.h"
#include "Source/collision/CollisionTerrain.h"
#include "Source/objects/GameObjectClass.h"
#include "Source/world/TerrainFixture.h"
#include "support/BoxBody.h"
#include "base/RandomGenerator.h"
#include "base/SinCosTable.h"
#include "tests/Source/effects/PatchFixture.h"
#include "tests/Source/effects/PrimitiveBytes.h"

namespace {

using Props = PatchProps;
using G = GrassPatchClass;

class GrassPatches : public PatchFixture {
protected:
    void SetUp() override {
        PatchFixture::SetUp();
        roots_.push_back(new GrassPatchClass(HashName("grasspatch")));
    }
    G* Define(const char* type, const Props& props) { return PatchFixture::Define<G>("grasspatch", type, props); }
    // A patch placed turned a quarter round, with the up axis given: it keeps the tilt, not the heading.
    GrassPatch* Place(G* c, const Vector3& at, const Vector3& up = Vector3(0, 1, 0)) {
        Matrix4 placement(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1);
        placement.Row(1) = up;
        placement.Row(3) = at;
        return static_cast<GrassPatch*>(PatchFixture::Place(c, placement));
    }
};

TEST_F(GrassPatches, ASeededClassDrawsItsBladesInTheGivenOrderAndPatchesShareThem) {
    G* cls = Define("tst_grass", {{G::kPropCount, "600"}, {G::kPropRectangle, "40 8"}, {G::kPropSizeMin, "1"},
                                  {G::kPropSizeMax, "2"}, {G::kPropBrightnessMin, "0.5"}, {G::kPropAlpha, "0.75"},
                                  {G::kPropTexture, "tst_blade"}});
    ASSERT_NE(cls, nullptr);
    EXPECT_FALSE(cls->HasBlades());
    g_GameRandom.Seed(1234);
    RandomGenerator replica;
    replica.Seed(1234);
    ASSERT_TRUE(PlaceByWorld("tst_grass", {Vector3(0, 0, -30), Vector3(60, 0, -30)}));
    ASSERT_EQ(GrassPatchList().Count(), 2u);
    for (KtlList<GrassPatch>::Iterator it(GrassPatchList()); it.Get() != nullptr; it.Next())
        objects_.push_back(it.Get());
    ASSERT_TRUE(cls->HasBlades());
    ASSERT_EQ(cls->GetBladeCount(), 600);
    EXPECT_TRUE(cls->IsRunning());
    ASSERT_NE(cls->GetRenderable(), nullptr);
    // Rectangle, layout 4: z, x, size, grey, wind phase, blade by blade.
    for (int i = 0; i < 600; ++i) {
        const float z = (replica.NextFloat() - 0.5f) * 8.0f, x = (replica.NextFloat() - 0.5f) * 40.0f;
        const float size = 1.0f + replica.NextFloat();
        const float grey = 0.5f + 0.5f * replica.NextFloat();
        const float phase = 10.0f * replica.NextFloat();
        const GrassBlade& b = cls->GetBlades()[i];
        ASSERT_EQ(b.position, Vector3(x, 0.0f, z)) << i;
        ASSERT_FLOAT_EQ(b.width, 1.1f * size);
        ASSERT_FLOAT_EQ(b.height, 0.9f * size);
        ASSERT_FLOAT_EQ(b.colour[0], grey);
        ASSERT_FLOAT_EQ(b.colour[3], 0.75f);
        ASSERT_FLOAT_EQ(b.windPhase, phase);
        ASSERT_EQ(b.cell, i % 4);
    }
    EXPECT_EQ(g_GameRandom.GetState(), replica.GetState()) << "the second patch drew nothing";
    const GrassBlade* blades = cls->GetBlades();
    GenerateGrassPatch(cls);
    EXPECT_EQ(cls->GetBlades(), blades);
    EXPECT_EQ(g_GameRandom.GetState(), replica.GetState());
    // The bound box holds every blade; the sphere every blade plus its width.
    EXPECT_LE(cls->GetHalfExtents().x, 20.0f + 1.1f);
    EXPECT_GE(cls->GetHalfExtents().x, 19.0f);
    // Patches keep their tilt and position but not their heading.
    const GrassPatch* first = GrassPatchList().FirstObject();
    EXPECT_EQ(first->GetWorld().Row(0), Vector3(1, 0, 0));
    EXPECT_EQ(first->GetWorld().Row(3), Vector3(0, 0, -30));
    EXPECT_TRUE(first->IsInScene());
    EXPECT_EQ(first->GetRadius(), cls->GetBoundingRadius());
}

TEST_F(GrassPatches, ShapesAndLayoutsPlaceAndCutTheirBlades) {
    g_GameRandom.Seed(5);
    G* line = Define("tst_line", {{G::kPropRectangle, "4 0"}, {G::kPropCount, "40"}});
    ASSERT_NE(Place(line, Vector3(0, 0, 0)), nullptr);
    for (int i = 0; i < line->GetBladeCount(); ++i) {
        EXPECT_EQ(line->GetBlades()[i].position.z, 0.0f);
        EXPECT_LE(std::fabs(line->GetBlades()[i].position.x), 2.0f);
    }
    // A circle 0 to 10 in layout 4: rim blades sink by (1 - m) x minimum size / 2.
    G* disc = Define("tst_disc", {{G::kPropInnerRadius, "0"}, {G::kPropOuterRadius, "10"}, {G::kPropCount, "100"},
                                  {G::kPropSizeMin, "4"}});
    ASSERT_NE(Place(disc, Vector3(0, 0, 0)), nullptr);
    ASSERT_EQ(disc->GetBladeCount(), 100);
    for (int i = 0; i < 100; ++i) {
        const Vector3& p = disc->GetBlades()[i].position;
        const float d = std::sqrt(p.x * p.x + p.z * p.z);
        EXPECT_LT(d, 10.0f);
        EXPECT_NEAR(p.y, -(d / 10.0f) * 4.0f * 0.5f, 1e-4f);
    }
    struct Case {
        const char* layout;
        std::vector<int> cells;
        std::vector<int> oriented;
    } cases[] = {{"3", {0, 1, 2, 2, 2, 2, 2, 2, 0, 1}, {0, 0, 1, 1, 1, 1, 1, 1, 0, 0}},
                 {"5", {0, 1, 2, 3, 4, 5, 4, 5, 4, 5}, {0, 0, 0, 0, 1, 1, 1, 1, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        G* cls = Define(c.layout[0] == '3' ? "tst_cards3" : "tst_cards5",
                        {{G::kPropLayout, c.layout}, {G::kPropRectangle, "10 10"}, {G::kPropCount, "10"}});
        ASSERT_NE(Place(cls, Vector3(0, 0, 0)), nullptr);
        for (int i = 0; i < 10; ++i) {
            const GrassBlade& b = cls->GetBlades()[i];
            EXPECT_EQ(b.cell, c.cells[i]) << i;
            EXPECT_EQ(b.oriented, c.oriented[i]) << i;
            if (b.oriented != 0) {
                EXPECT_NEAR(Dot(b.facing, b.facing), 1.0f, 1e-4f);
                EXPECT_FLOAT_EQ(b.width, b.height);
                EXPECT_GE(b.position.y, 0.2f * 10.0f - 1e-4f) << "raised by the card raise";
            }
        }
    }
}

TEST_F(GrassPatches, ShapesThatCannotSucceedEndAndCountsAreHeld) {
    struct Case {
        const char* name;
        Props props;
        int blades;
    } cases[] = {
        {"tst_default", {}, 0},
        {"tst_negative_radii", {{G::kPropInnerRadius, "-2"}, {G::kPropOuterRadius, "-5"}}, 0},
        {"tst_zero_radii", {{G::kPropInnerRadius, "0"}, {G::kPropOuterRadius, "0"}}, 0},
        {"tst_negative", {{G::kPropCount, "-1"}, {G::kPropRectangle, "2 2"}}, 0},
        {"tst_huge", {{G::kPropCount, "1000000000"}, {G::kPropRectangle, "2 2"}}, G::kMaxBlades},
        {"tst_cells", {{G::kPropCellCount, "-9"}, {G::kPropLayout, "7"}, {G::kPropRectangle, "2 2"}}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G* cls = Define(c.name, c.props);
        ASSERT_NE(cls, nullptr);
        GrassPatch* patch = Place(cls, Vector3(0, 0, 0));
        ASSERT_NE(patch, nullptr) << "an empty blade set still makes patches";
        EXPECT_EQ(cls->GetBladeCount(), c.blades);
        if (c.blades == 0) EXPECT_EQ(cls->GetBoundingRadius(), 0.0f);
    }
}

TEST_F(GrassPatches, TheClassTaskAdvancesEveryBladesWindPhase) {
    G* cls = Define("tst_wind", {{G::kPropRectangle, "5 5"}, {G::kPropCount, "10"}});
    ASSERT_NE(Place(cls, Vector3(0, 0, 0)), nullptr);
    std::vector<float> before;
    for (int j = 0; j < 10; ++j) before.push_back(cls->GetBlades()[j].windPhase);
    RunThreadSchedules(true, false, 0.5f);
    for (int j = 0; j < 10; ++j) {
        const GrassBlade& b = cls->GetBlades()[j];
        EXPECT_NEAR(b.windPhase - before[j], 0.5f * 0.8f * (1.0f + 0.2f * static_cast<float>(j % 5)), 1e-5f);
        EXPECT_FLOAT_EQ(b.sway, FastSin(b.windPhase));
    }
}

TEST_F(GrassPatches, BladesAreWrittenFarToNearOnceAPassAndPatchesFadeIntoTheGround) {
    G* cls = Define("tst_sorted", {{G::kPropRectangle, "10 10"}, {G::kPropCount, "3"}, {G::kPropSizeMin, "1"},
                                   {G::kPropSizeMax, "1"}, {G::kPropDrawDistance, "100"}});
    GrassPatch* near = Place(cls, Vector3(0, 0, -20));
    GrassPatch* far = Place(cls, Vector3(0, 0, -60));
    ASSERT_NE(far, nullptr);
    GrassBlade* b = cls->GetBlades();
    b[0].position = Vector3(0, 0, -1);
    b[1].position = Vector3(0, 0, -4);
    b[2].position = Vector3(0, -0.275f, -2);   // a quarter of its width (1.1) below ground
    Look(Vector3(0, 0, 0));
    GrassPatchRenderable* r = cls->GetRenderable();
    r->Render(0);
    EXPECT_EQ(r->GetWrittenOrder()[0], 1u);
    EXPECT_EQ(r->GetWrittenOrder()[1], 2u);
    EXPECT_EQ(r->GetWrittenOrder()[2], 0u);
    EXPECT_EQ(r->GetFillCount(), 1u);
    ASSERT_NE(r->GetFarToNear(), nullptr);
    ASSERT_NE(r->GetNearToFar(), nullptr);
    // Blade 2, written second, is cut at y = 0: its bottom corners (vertices 3 and 4 of its quad: bottom-right,
    // bottom-left) move a quarter of the way up to its top (0.9 above its base) and its bottom v (0.5 in cell 2
    // of layout 4) a quarter of the way to its top v (0).
    const std::vector<uint8_t> bytes = PrimitiveVertexBytes(r->GetFarToNear(), 36);
    ASSERT_EQ(bytes.size(), 12u * 36u);
    const auto* v = reinterpret_cast<const float*>(bytes.data());
    for (int k : {6, 7}) {
        EXPECT_NEAR(v[9 * k + 1], -0.275f + 0.9f * 0.25f, 1e-5f) << k;
        EXPECT_NEAR(v[9 * k + 8], 0.375f, 1e-6f) << k;
    }
    EXPECT_NEAR(v[9 * 4 + 1], -0.275f + 0.9f, 1e-5f) << "the top stays";
    EXPECT_EQ(v[9 * 4 + 8], 0.0f);
    const float white[4] = {1, 1, 1, 1};
    std::vector<PatchDraw> drawn = Submitted([&] {
        RenderGrassPatch(cls, 100.0f, near->GetWorld(), white, 0);
        RenderGrassPatch(cls, 100.0f, far->GetWorld(), white, 0);
    });
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].primitive, drawn[1].primitive) << "one fill serves both patches";
    EXPECT_EQ(r->GetFillCount(), 1u);
    EXPECT_EQ(drawn[0].colour >> 24, 255u);
    // Fades: at D - 20 whole, at D flat; alpha 128 scales the up axis by 1 - (127/255)^2.
    struct Case {
        float depth, fade;
    } fades[] = {{80, 1}, {90, 0.5f}, {100, 0}, {-3, 1}};
    for (const Case& c : fades) EXPECT_NEAR(GrassDistanceFade(c.depth, 5.0f, 100.0f), c.fade, 1e-5f) << c.depth;
    EXPECT_EQ(GrassDistanceFade(106.0f, 5.0f, 100.0f), 0.0f);
    Matrix4 at = Matrix4::Identity();
    at.Row(3) = Vector3(0, 0, -100);
    drawn = Submitted([&] { RenderGrassPatch(cls, 100.0f, at, white, 0); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].world.Row(1), Vector3(0, 0, 0)) << "flat at the draw distance";
    EXPECT_EQ(drawn[0].colour >> 24, 255u) << "opaque: it sinks rather than blends";
    drawn = Submitted([&] { r->DrawInstance(near->GetWorld(), 0x80FFFFFFu, 0); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].world._22, 1.0f - (127.0f / 255.0f) * (127.0f / 255.0f), 1e-5f);
    at.Row(3) = Vector3(0, 0, -200);
    EXPECT_TRUE(Submitted([&] { RenderGrassPatch(cls, 100.0f, at, white, 0); }).empty()) << "beyond the distance";
    // Geometry of the scene pass is not drawn in the reflection pass, and the other way round.
    EXPECT_TRUE(Submitted([&] { r->DrawInstance(near->GetWorld(), 0xFFFFFFFFu, 0x200000); }).empty());
}

// On a terrain rising 1 m in 4 eastwards (flat beyond x = 14): a patch placed on the slope (or a little off
// it) stands at the ground's height with its blades' bases on the slope and upright; one placed 5 m up keeps
// its placement. A bunker floor slab over the east half of a patch leaves the blades it cuts out of that
// patch only.
TEST_F(GrassPatches, OnTheTerrainPatchesFollowTheSlopeAndLeaveOutTheBladesABuildingFloorCuts) {
    auto ground = [](float x, float) { return x < 14.0f ? 0.25f * x + 2.0f : 5.5f; };
    ASSERT_TRUE(LoadTerrainFromHeights(32, 2.0f, ground));
    ASSERT_TRUE(IsTerrainPresent());
    ASSERT_TRUE(CreateCollisionManager(Vector3(-64, -64, -64), Vector3(64, 64, 64)));
    G* cls = Define("tst_slope", {{G::kPropRectangle, "6 6"}, {G::kPropCount, "300"}, {G::kPropSizeMin, "0.3"},
                                  {G::kPropSizeMax, "0.6"}});
    GrassPatch* open = Place(cls, Vector3(-10, ground(-10, 0) + 1.5f, -10));
    GrassPatch* roof = Place(cls, Vector3(10, ground(10, 0) + 5.0f, -10));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(roof, nullptr);
    EXPECT_NEAR(open->GetWorld().Row(3).y, ground(-10, 0), 0.02f) << "set down on the ground";
    EXPECT_EQ(roof->GetWorld().Row(3).y, ground(10, 0) + 5.0f) << "5 m up: placed on something else";
    EXPECT_EQ(roof->GetWorld().Row(0), Vector3(1, 0, 0));
    EXPECT_EQ(open->GetWorld().Row(1), Vector3(0, 1, 0)) << "blades stay upright";
    const GrassBlade* b = cls->GetBlades();
    const int n = cls->GetBladeCount();
    ASSERT_EQ(n, 300);
    float worst = 0.0f;
    for (int i = 0; i < n; ++i) {
        const Vector3 p = Transform(b[i].position, open->GetWorld());
        worst = std::max(worst, std::fabs(p.y - b[i].position.y - ground(p.x, p.z)));
    }
    EXPECT_LT(worst, 0.02f) << "every base follows the slope";
    EXPECT_EQ(open->GetDrawnBladeCount(), n);

    // The floor: 0.3 m thick, its top 0.2 m over the ground, over the east half of the patch at x = 20.
    const float floorY = ground(20, 0);
    GameObjectClass bodyClass(HashName("tst_floor_body"));
    BoxBody floor(&bodyClass, COLLISION_CLASS_STATIC, Vector3(22, floorY + 0.05f, -10), Vector3(2, 0.15f, 4));
    GrassPatch* bunker = Place(cls, Vector3(20, floorY, -10));
    ASSERT_NE(bunker, nullptr);
    const int kept = bunker->GetDrawnBladeCount();
    int west = 0;
    for (int i = 0; i < n; ++i) west += b[i].position.x < 0.0f;
    EXPECT_EQ(kept, west) << "the blades the slab covers go, the others stay";
    EXPECT_GT(kept, n / 3);
    EXPECT_EQ(open->GetDrawnBladeCount(), n) << "the class's own set is untouched";
    // Drawn: the kept blades, none of them under the slab, from the patch's own renderable.
    GrassPatchRenderable* own = bunker->GetOwnRenderable();
    ASSERT_NE(own, nullptr);
    Look(Vector3(20, floorY + 2, 0));
    own->Render(0);
    ASSERT_EQ(own->GetDrawnCount(), kept);
    for (int k = 0; k < kept; ++k) {
        const GrassBlade& blade = b[own->GetWrittenOrder()[k]];
        EXPECT_LT(blade.position.x, 0.0f) << k;
    }
    const float white[4] = {1, 1, 1, 1};
    std::vector<PatchDraw> drawn =
        Submitted([&] { RenderGrassPatch(cls, 100.0f, bunker->GetWorld(), white, 0, own); });
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].primitive, own->GetNearToFar());
    EXPECT_EQ(open->GetOwnRenderable(), nullptr);
    UnloadTerrainData();
    DestroyCollisionManager();
}

TEST_F(GrassPatches, MovedIntoTheClientViewPatchesStayInTheSceneAndOnlyClassesWithSetsRun) {
    G* grass = Define("tst_moved", {{G::kPropRectangle, "4 4"}, {G::kPropCount, "8"}});
    G* idle = Define("tst_idle", {{G::kPropRectangle, "4 4"}});
    roots_.push_back(new DustEffectClass(HashName("dusteffect")));
    using D = DustEffectClass;
    auto* dust = PatchFixture::Define<D>("dusteffect", "tst_moved_dust", {{D::kPropCount, "4"}});
    auto* none = PatchFixture::Define<D>("dusteffect", "tst_no_dust", {{D::kPropCount, "0"}});
    GrassPatch* patch = Place(grass, Vector3(0, 0, 0));
    Entity* volume = PatchFixture::Place(dust, Vector3(0, 0, 0));
    ASSERT_NE(patch, nullptr);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(PatchFixture::Place(none, Vector3(0, 0, 0)), nullptr);
    MoveGrassPatchesToClientView();
    MoveDustEffectsToClientView();
    EXPECT_TRUE(patch->IsInScene());
    EXPECT_TRUE(static_cast<DustEffect*>(volume)->IsInScene());
    EXPECT_TRUE(grass->IsRunning());
    EXPECT_TRUE(dust->IsRunning());
    EXPECT_FALSE(idle->IsRunning()) << "no blades yet: no task";
    EXPECT_FALSE(none->IsRunning());
    // The level's unload empties the lists and stops every task; the objects stay the entity teardown's.
    DestroyGrassPatches();
    DestroyDustEffects();
    EXPECT_EQ(GrassPatchList().Count(), 0u);
    EXPECT_EQ(DustEffectList().Count(), 0u);
    EXPECT_EQ(GrassPatchClassList().Count(), 0u);
    EXPECT_FALSE(grass->IsRunning());
    EXPECT_FALSE(dust->IsRunning());
    EXPECT_EQ(grass->GetRenderable(), nullptr);
    EXPECT_EQ(dust->GetRenderData(), nullptr);
}

class GrassPatchesPacked : public GrassPatches {
protected:
    RecordingProfile Profile() const override { return RecordingProfile::Shader11(96); }
};

TEST_F(GrassPatchesPacked, PackedPositionsBeyondAHundredUnitsClampInsteadOfWrapping) {
    ASSERT_EQ(GetShaderSupport(), 1u) << "the shader path (a device.def in the working folder can turn it off)";
    G* cls = Define("tst_wide", {{G::kPropRectangle, "10 10"}, {G::kPropCount, "2"}, {G::kPropSizeMin, "1"},
                                 {G::kPropSizeMax, "1"}});
    ASSERT_NE(Place(cls, Vector3(0, 0, 0)), nullptr);
    cls->GetBlades()[0].position = Vector3(150, 0, -2);
    cls->GetBlades()[1].position = Vector3(-150, 0, -3);
    Look(Vector3(0, 0, 0));
    GrassPatchRenderable* r = cls->GetRenderable();
    ASSERT_TRUE(r->IsPacked());
    r->Render(0);
    ASSERT_NE(r->GetFarToNear(), nullptr);
    const std::vector<uint8_t> bytes = PrimitiveVertexBytes(r->GetFarToNear(), 20);
    ASSERT_EQ(bytes.size(), 8u * 20u);
    // The farther blade (x -150) first, then the nearer (x 150): every corner at the edge of the 16-bit range.
    for (int k = 0; k < 8; ++k) {
        int16_t x = 0;
        std::memcpy(&x, bytes.data() + 20 * k, 2);
        EXPECT_EQ(x, k < 4 ? -32767 : 32767) << k;
        EXPECT_EQ(bytes[20 * k + 9], 0xFF) << "the normal points up";
    }
}

}  // namespace
