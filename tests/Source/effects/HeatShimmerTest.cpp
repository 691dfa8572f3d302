// The heat shimmer on the recording device: its settings read from a level's
// "HeatShimmer" record, the grid built from them, and the sheet it submits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/VideoSettings.h"
#include "Graphics/PC/pcRedPrimitive.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/PC/shaders/pcRefractionShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/HeatShimmerEffect.h"
#include "Source/effects/ScreenEffectChain.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/MemoryLevel.h"

namespace {

using V = ChunkWriter::Value;
using H = HeatShimmerEffect;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class HeatShimmer : public RenderDeviceFixture {
protected:
    // A failed ASSERT here keeps the test body from running, but gtest still calls TearDown, so
    // the teardown has to cope with a setup that stopped halfway.
    void SetUp() override {
        Start(RecordingProfile::PixelShader20());
        SetCurrentViewIndex(0);
        CreateAllEffects();
        ASSERT_NE(H::Get(), nullptr);
    }
    void TearDown() override {
        // The effects go before the device they were created on, and the check covers a test or
        // setup that left none alive.
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        RenderDeviceFixture::TearDown();
    }
    // Writes one level in memory, nested as ucfb, fx__ and SCOP, and feeds it to the level reader.
    // The "effect" property precedes the scope because it names the effect that the scoped
    // properties belong to. The bytes sit in a member, so they stay valid after the call until the
    // next Read replaces them.
    bool Read(std::initializer_list<std::pair<uint32_t, std::vector<V>>> props) {
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName("tst_heat"));
        w.Property("effect", {V("HeatShimmer")});
        w.Begin("SCOP");
        for (const auto& p : props) w.Property(p.first, p.second.data(), p.second.size());
        w.End();
        w.End();
        w.End();
        bytes_ = w.Bytes();
        return ReadMemoryLevel(bytes_);
    }
    std::vector<uint8_t> bytes_;
};

TEST_F(HeatShimmer, ItIsMadeDisabledInLayerFiveAndEnableLeavesItOff) {
    H* shimmer = H::Get();
    EXPECT_EQ(shimmer->GetLayer(), 5u);
    EXPECT_EQ(shimmer->GetSortKey(), 10000u);
    EXPECT_FALSE(shimmer->IsActive());
    EXPECT_FALSE(shimmer->DrawsInReflection());
    ASSERT_NE(shimmer->GetShader(), nullptr);
    EXPECT_EQ(shimmer->GetShader()->GetTypeHash(), pcRefractionShader::TypeHash());
    ASSERT_TRUE(Read({{kEnableKey, {V(1.0f)}}}));
    EXPECT_FALSE(shimmer->IsActive()) << "\"enable\" is accepted and ignored";
    ASSERT_NE(shimmer->GetGrid(), nullptr) << "the grid is built at every settings read";
    // Vertices stand on the cell corners, so 5 x 2 cells need (5 + 1) x (2 + 1) = 18.
    EXPECT_EQ(shimmer->GetGrid()->vertexCount_, 18u) << "5 x 2 cells by default";
}

TEST_F(HeatShimmer, TheGridRecordSetsColumnsAndRowsHeldToSixtyFour) {
    struct Case {
        std::vector<V> values;
        uint32_t columns, rows;
    };
    const Case cases[] = {
        {{V(7.9f)}, 7, 2},                  // one value: two rows
        {{V(2.0f), V(5.0f)}, 2, 5},
        {{V(0.0f), V(-3.0f)}, 1, 1},
        {{V(1e6f), V(1e9f)}, 64, 64},
        {{V(kNaN), V(kNaN)}, 5, 2},         // not finite: unchanged
    };
    for (const Case& c : cases) {
        // Names the failing case by one number: 7 columns and 2 rows show as 702.
        SCOPED_TRACE(c.columns * 100 + c.rows);
        // The effects are made anew so that each case starts from the default 5 x 2. The last case
        // needs this: its values are refused, and settings kept from the case before would read 64
        // x 64.
        DestroyAllEffects();
        CreateAllEffects();
        ASSERT_TRUE(Read({{H::kGridKey, c.values}}));
        EXPECT_EQ(H::GetSettings().columns, c.columns);
        EXPECT_EQ(H::GetSettings().rows, c.rows);
        const pcRedPrimitive* grid = H::Get()->GetGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->vertexCount_, (c.columns + 1) * (c.rows + 1));
        // Each row of cells takes 2 x (columns + 1) strip indices, and each join between two rows
        // takes two more. For 7 x 2 that is 2 x 16 + 2 = 34, the same as 2 x 2 x 9 - 2.
        EXPECT_EQ(grid->indexCount_, 2 * c.rows * (c.columns + 2) - 2);
    }
}

TEST_F(HeatShimmer, TheSheetFadesAtItsEdgesAndOneStripJoinsItsRows) {
    ASSERT_TRUE(Read({{H::kGridKey, {V(2.0f), V(5.0f)}}, {H::kBaseHeightKey, {V(4.0f)}},
                      {H::kBandHeightKey, {V(20.0f)}}, {H::kStrengthKey, {V(kNaN)}}}));
    EXPECT_EQ(H::GetSettings().strength, 0.003f) << "a strength that is not finite is skipped";
    ASSERT_NE(H::Get()->GetGrid(), nullptr);
    EXPECT_EQ(H::Get()->GetGrid()->vertexCount_, 18u);
    // The default 5 x 2 grid has 18 vertices as well, so the index count is what tells the two
    // apart: 38 here against 26 there.
    EXPECT_EQ(H::Get()->GetGrid()->indexCount_, 38u);

    std::vector<H::GridVertex> v(18);
    // The indices start at 0xFFFF so that one FillGrid leaves unwritten fails the range check at
    // the end.
    std::vector<uint16_t> index(38, 0xFFFF);
    // The second argument is the half width: three vertices per row land at -200, 0 and 200.
    // Vertices run row by row from the top, so vertex 15 opens the sixth and last row.
    H::FillGrid(H::GetSettings(), 200.0f, v.data(), index.data());
    EXPECT_FLOAT_EQ(v[0].x, -200.0f);
    EXPECT_FLOAT_EQ(v[1].x, 0.0f);
    EXPECT_FLOAT_EQ(v[2].x, 200.0f);
    EXPECT_FLOAT_EQ(v[0].y, 24.0f) << "the top row at base + band";
    EXPECT_FLOAT_EQ(v[15].y, 4.0f);
    EXPECT_EQ(v[0].colour >> 24, 0u) << "clear at the top and bottom rows";
    EXPECT_EQ(v[15].colour >> 24, 0u);
    // Vertex 6 opens row 2 of 5, and its alpha 0xCC is 204, or 0.8 of 255. That fits a linear rise
    // from 0 at the edge to 1 at mid-height: 2 x 0.4.
    EXPECT_EQ(v[6].colour, 0xCCFFFFFFu) << "t = 0.4";
    // Vertex 10 is row 3, column 1, which gives u = 1/2 and v = 3/5.
    EXPECT_FLOAT_EQ(v[10].u, 0.5f);
    EXPECT_FLOAT_EQ(v[10].v, 0.6f);
    // The strip zigzags between rows 0 and 1 up to vertex 5. The repeated 5 and 3 then form
    // triangles without area, which carry the strip to the start of the next row without drawing
    // anything.
    const uint16_t first[] = {0, 3, 1, 4, 2, 5, 5, 3, 3, 6};
    for (size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(index[i], first[i]) << i;
    EXPECT_EQ(index[37], 17);
    for (uint16_t i : index) EXPECT_LT(i, 18);
}

TEST_F(HeatShimmer, WhenDrawnItRefractsTheFarSceneByItsTextureAndStrength) {
    RedCamera camera;
    camera.SetProjection(1.0f, 510.0f, 1.5707964f, 4.0f / 3.0f);
    Matrix4 world = Matrix4::Identity();
    world.Row(3) = Vector3(10.0f, 30.0f, 20.0f);
    camera.SetMatrix(world);
    camera.SetZoom(2.0f);
    SetCurrentCamera(&camera);
    ASSERT_TRUE(Read({{H::kStrengthKey, {V(0.01f)}}, {H::kTextureKey, {V("tst_haze"), V(2.0f), V(3.0f)}}}));
    H* shimmer = H::Get();
    // The cast relies on the shimmer's shader being a refraction shader, which the first test
    // checks by type hash.
    auto* shader = static_cast<pcRefractionShader*>(shimmer->GetShader());

    // The grid is submitted after the members are set; the shader program itself comes with a level.
    BeginScene();
    // The source is cleared first, so a null afterwards shows that Render returned before setting
    // up the shader. The two skipped draws must come before the real one, which fills it in.
    shader->SetRefractionSource(nullptr);
    shimmer->Render(kReflectionPassFlag);
    EXPECT_EQ(shader->source_, nullptr) << "not in the reflection pass";
    VideoSettings v = GetVideoSettings();
    v.postEffects = 0;
    SetVideoSettings(v);
    shimmer->Render(0);
    EXPECT_EQ(shader->source_, nullptr) << "nor with post effects off";
    v.postEffects = 1;
    SetVideoSettings(v);
    shimmer->Render(0);
    EXPECT_EQ(shader->source_, GetRenderTargetTexture(1)) << "over the far scene";
    EXPECT_EQ(shader->texture1_, HashName("tst_haze"));
    EXPECT_EQ(shader->bumpTransform_.m00, 2.0f);
    EXPECT_EQ(shader->bumpTransform_.m11, 3.0f);
    EXPECT_EQ(shader->bumpTransform_.tu, 0.0f);
    // 0.01 over a zoom of 2 gives 0.005.
    EXPECT_FLOAT_EQ(shader->bumpScale_, 0.005f) << "the strength over the zoom";
    FlushDrawQueues();
    EndScene();
    // The camera is a local, so the global pointer to it is dropped before it goes out of scope.
    SetCurrentCamera(nullptr);
}

}  // namespace
