// Rain drawn on the recording device: the cells queued around the current
// camera, their fade toward the range, the rain-shadow regions that triple the
// range and leave their cells out, and the tile of streaks or sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/DrawRecord.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/PrecipitationEffect.h"
#include "Source/effects/ScreenEffectChain.h"
#include "Source/effects/WindEffect.h"
#include "Source/world/RedRegionFactory.h"
#include "tests/Source/effects/WeatherFixture.h"

namespace {

using namespace weather_test;
using P = PrecipitationEffect;

// One queued cell copied out of its draw record by value, so the tests can look at it after the
// queues are flushed.
struct Cell {
    Vector3 centre;
    uint32_t alpha;
    uint32_t vertices, indices;
    float boundsMin[3], boundsMax[3];
};
// At file scope because the pass callback in Draw captures nothing and can only reach static
// storage.
std::vector<Cell> s_cells;
// Addresses of the records already copied. Draw empties it before each scene, since an address
// left from an earlier scene would make a new record look like a repeat.
std::set<const DrawRecord*> s_seen;

class PrecipitationDraw : public RenderDeviceFixture, protected EffectsLevel {
protected:
    void Begin(const RecordingProfile& profile, const std::vector<Prop>& props) {
        Start(profile);
        // Read after Start, because the support depends on the device just started; Draw uses it
        // to choose which callback to put back.
        shaderPath_ = GetShaderSupport() != 0;
        SetCurrentViewIndex(0);
        Create();
        std::vector<Prop> all = props;
        all.push_back({kEnableKey, {V(1)}});
        ASSERT_TRUE(ReadEffect("Precipitation", all));
        ASSERT_NE(P::Get()->GetShader(), nullptr);
    }
    // The current camera is a member of this fixture, so it is unset first; the effects go before
    // the device they draw with.
    void TearDown() override {
        SetCurrentCamera(nullptr);
        Destroy();
        RenderDeviceFixture::TearDown();
    }
    // The camera at `eye` looking down -z, near 1.
    void Look(const Vector3& eye, float zoom = 1.0f) {
        Matrix4 m = Matrix4::Identity();
        m.Row(3) = eye;
        camera_.SetMatrix(m);
        camera_.SetProjection(1.0f, 200.0f, 1.2f, 0.75f);
        camera_.SetZoom(zoom);
        SetCurrentCamera(&camera_);
    }
    // Render only queues the cells; they reach the callback during FlushDrawQueues. The normal
    // pass callback is put back before the scene ends, so the recording one does not outlast the
    // call.
    std::vector<Cell> Draw(uint32_t flags = 0) {
        s_cells.clear();
        s_seen.clear();
        BeginScene();
        P::Get()->Render(flags);
        SetDrawPassCallback([](DrawRecord* r, uint32_t, uint32_t) {
            // A record may be handed over more than once, and only its first arrival counts as a
            // cell.
            if (!s_seen.insert(r).second) return;
            Cell c{r->world->Row(3), r->colour >> 24, r->primitive->vertexCount_, r->primitive->indexCount_, {}, {}};
            for (int k = 0; k < 3; ++k) {
                c.boundsMin[k] = r->primitive->boundsMin_[k];
                c.boundsMax[k] = r->primitive->boundsMax_[k];
            }
            s_cells.push_back(c);
        });
        FlushDrawQueues();
        SetDrawPassCallback(shaderPath_ ? DrawPassShaderPath : DrawPassFixedFunction);
        EndScene();
        return s_cells;
    }
    // Distance in front of the camera, which looks against its Row(2): with the eye at z 10.5 and
    // a centre at z 2.5 the depth is 8. Centres behind the eye come out negative.
    float Depth(const Vector3& c) const { return Dot(camera_.GetPosition() - c, camera_.GetWorldMatrix().Row(2)); }

    RedCamera camera_;
    bool shaderPath_ = false;
};

TEST_F(PrecipitationDraw, CellsFadeOverTheLastThirdOfTheRangeAndNoneInReflections) {
    Begin(RecordingProfile::FixedFunction(), {{HashName("range"), {V(10)}}});
    Look(Vector3(2.5f, 2.5f, 10.5f));
    EXPECT_TRUE(Draw(kReflectionPassFlag).empty());
    EXPECT_EQ(P::Get()->GetDrawnCellCount(), 0u);

    const std::vector<Cell> cells = Draw();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.size(), P::Get()->GetDrawnCellCount());
    int faded = 0, full = 0;
    for (const Cell& c : cells) {
        const float d = Depth(c.centre);
        EXPECT_LT(d, 10.0f);
        // fmod keeps the sign of its first argument, so 1000, a multiple of 5, is added to keep it
        // positive: -2.5 becomes 997.5 and gives 2.5. Halves are exact in floats, so equality
        // holds.
        EXPECT_EQ(std::fmod(c.centre.x + 1000.0f, 5.0f), 2.5f) << "cells on the world grid";
        if (d <= 6.6f) {
            EXPECT_EQ(c.alpha, 160u) << d;
            ++full;
        } else {
            // The fade meets the full value at 6.6, where 3.4 * 160 / 3.4 is 160. At a depth of 8
            // it is 2 * 160 / 3.4 = 94.1, cut to 94.
            EXPECT_EQ(c.alpha, static_cast<uint32_t>((10.0f - d) * 160.0f / 3.4f)) << d;
            ++faded;
        }
        EXPECT_EQ(c.vertices, 60u) << "30 streaks, head and tail";
        EXPECT_EQ(c.indices, 0u);
    }
    // Both branches above must have been taken, or the loop would prove only half of the fade.
    EXPECT_GT(full, 0);
    EXPECT_GT(faded, 0);
    EXPECT_EQ(P::Get()->GetLastFar(), 10.0f);
}

TEST_F(PrecipitationDraw, AVisibleRainShadowBoxTriplesTheRangeAndItsCellsStayDry) {
    Begin(RecordingProfile::FixedFunction(), {{HashName("range"), {V(10)}}});
    const Vector3 eye(2.5f, 2.5f, 10.5f);
    RegionRecord record;
    record.typeHash = HashName("box");
    record.matrix.Row(3) = eye;
    record.size = Vector3(6, 6, 6);
    // Just over the length of the size vector, 6 * sqrt(3) = 10.39.
    record.radius = 10.4f;
    // The lookup by region name yields the precipitation effect itself, so it has to follow Begin,
    // which creates the effect.
    RedRegionFactory* factory = FindRegionFactory("rainshadow_hall");
    ASSERT_EQ(factory, static_cast<RedRegionFactory*>(P::Get()));
    const RedRegion* hall = factory->CreateRegion(record, "rainshadow_hall");
    ASSERT_NE(hall, nullptr);
    Look(eye);
    const std::vector<Cell> cells = Draw();
    EXPECT_EQ(P::Get()->GetLastFar(), 30.0f);
    ASSERT_FALSE(cells.empty());
    float deepest = 0.0f;
    for (const Cell& c : cells) {
        // Half of a 5-unit cell each way: a cell that merely overlaps the hall must be missing
        // too, not just one centred in it.
        EXPECT_FALSE(hall->IntersectsBox(c.centre, Vector3(2.5f, 2.5f, 2.5f))) << "no rain drawn in the hall";
        deepest = std::max(deepest, Depth(c.centre));
    }
    EXPECT_GT(deepest, 10.0f) << "beyond the hall the rain reaches further";

    // Turned away, the region is not seen and the range is the record's.
    Matrix4 away = Matrix4::Identity();
    away.Row(3) = Vector3(2.5f, 2.5f, 60.5f);
    // Row(2) points backwards, so the view now runs toward +z from z 60.5 and leaves the hall at z
    // 10.5 behind. Row(0) is flipped with it to keep the matrix a pure rotation, a half turn about
    // y.
    away.Row(2) = Vector3(0, 0, -1);
    away.Row(0) = Vector3(-1, 0, 0);
    camera_.SetMatrix(away);
    Draw();
    // The same effect drew with 30 a moment ago, so the range is worked out anew for each Render.
    EXPECT_EQ(P::Get()->GetLastFar(), 10.0f);
}

TEST_F(PrecipitationDraw, AStreakIsCutToACellAndTheDrawnCountIsRoundedUp) {
    Begin(RecordingProfile::FixedFunction(), {{P::kCountKey, {V(29.2f)}},
                                              {P::kCountVariationKey, {V(1)}},
                                              {P::kStreakLengthKey, {V(30)}},
                                              {P::kVelocityVariationKey, {V(0)}}});
    // A wind this strong along x lays the streaks almost flat on that axis, so their cut length
    // shows in the x extent of the bounds.
    ASSERT_TRUE(ReadEffect("Wind", {{WindEffect::kVelocityKey, {V(1000), V(0), V(0)}}, {kEnableKey, {V(1)}}}));
    Look(Vector3(2.5f, 2.5f, 10.5f));
    const std::vector<Cell> cells = Draw();
    ASSERT_FALSE(cells.empty());
    EXPECT_FLOAT_EQ(P::Get()->GetDrawnCount(), 29.2f);
    EXPECT_EQ(cells[0].vertices, 60u) << "29.2 a cell draws 30";
    // The tile's box is the cube widened by the streak: at most one cell of it.
    const float across = cells[0].boundsMax[0] - cells[0].boundsMin[0];
    // A cube side of 5 plus a streak cut to 5 makes 10; uncut, the length of 30 would go far past
    // it. The looser lower bound leaves room for the small part of the streak that is not along x.
    EXPECT_LE(across, 10.0f + 1e-3f);
    EXPECT_GE(across, 10.0f - 1e-2f) << "the streak along the wind is a whole cell";
}

TEST_F(PrecipitationDraw, SpritesAreQuadsOfAStripOnEitherPath) {
    for (const RecordingProfile& profile : {RecordingProfile::FixedFunction(), RecordingProfile::Shader11()}) {
        Begin(profile, {{HashName("type"), {V("flakes")}}, {P::kCountKey, {V(12)}}, {P::kCountVariationKey, {V(0)}}});
        // Begin has set shaderPath_ for this round's profile, so the expected layout follows the
        // device in use.
        EXPECT_EQ(P::Get()->GetVertexLayout(), shaderPath_ ? 0x9282u : 0x282u);
        Look(Vector3(2.5f, 2.5f, 10.5f));
        const std::vector<Cell> cells = Draw();
        EXPECT_GT(P::Get()->GetDrawnCellCount(), 0u);
        if (!shaderPath_) {
            ASSERT_FALSE(cells.empty());
            EXPECT_EQ(cells[0].vertices, 48u);
            // Four indices for each quad and two to join it to the next: 12 * 4 + 11 * 2 = 70.
            EXPECT_EQ(cells[0].indices, 70u) << "6 N - 2";
        }
        // Both profiles run inside one test, so the steps of TearDown are repeated by hand and the
        // base fixture's state is reset before the next Begin starts a device.
        SetCurrentCamera(nullptr);
        Destroy();
        RenderDeviceFixture::TearDown();
        started_ = false;
        d3d_ = nullptr;
    }
}

}  // namespace
