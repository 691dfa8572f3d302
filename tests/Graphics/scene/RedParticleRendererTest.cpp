// The particle batches: keys and their reuse, the limits of 15 batches and
// 200 particles, the counts a kind reserves, and a frame on the recording
// device whose layer-3 renderable flushes the beams a scene object added.
#include <gtest/gtest.h>

#include <string>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/shaders/pcNormalShader.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "base/NameHash.h"

namespace {

using R = RedParticleRenderer;

const Vector3 kX(1, 0, 0), kY(0, 1, 0);

bool Add(int32_t kind, const Vector3& at = Vector3(0, 0, 0), float size = 1.0f) {
    return R::AddParticle(kind, at, 0xFFFFFFFFu, size, 0.0f, R::kWholeTexture, kX, kY);
}

class ParticleBatchTest : public ::testing::Test {
protected:
    void SetUp() override { R::Startup(); }
    void TearDown() override { R::Shutdown(); }
};

TEST_F(ParticleBatchTest, EqualKeysShareABatchAndASixteenthHasNone) {
    EXPECT_FALSE(Add(R::kBillboard));   // no batch yet
    ParticleBatch* first = R::BeginBatch(HashName("tst_spark"), R::kAdditive, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Add(R::kBillboard));
    ParticleBatch* other = R::BeginBatch(HashName("tst_spark"), R::kBlended, 0);
    ASSERT_NE(other, first);
    // An empty current batch is taken over by the next keys.
    EXPECT_EQ(R::BeginBatch(HashName("tst_smoke"), R::kBlended, 0), other);
    EXPECT_EQ(R::BeginBatch(HashName("tst_spark"), R::kAdditive, 0), first);
    EXPECT_EQ(first->particleCount, 1);
    EXPECT_EQ(R::GetOpenBatchCount(), 2);
    for (int i = 2; i < R::kMaxBatches; ++i) {
        ASSERT_NE(R::BeginBatch(static_cast<uint32_t>(i), R::kBlended, 0), nullptr) << i;
        ASSERT_TRUE(Add(R::kBillboard));
    }
    EXPECT_EQ(R::BeginBatch(HashName("tst_late"), R::kBlended, 0), nullptr);
    EXPECT_FALSE(Add(R::kBillboard));
    EXPECT_NE(R::BeginBatch(HashName("tst_spark"), R::kAdditive, 0), nullptr);   // an open one is still found
}

TEST_F(ParticleBatchTest, ABatchHoldsTwoHundredAndEachKindReservesItsGeometry) {
    ParticleBatch* b = R::BeginBatch(0, R::kBlended, 0);
    ASSERT_NE(b, nullptr);
    const struct {
        int32_t kind;
        uint32_t vertices, indices;
    } kinds[] = {{R::kBillboard, 4, 6}, {R::kTrailStart, 0, 0}, {R::kTrailPoint, 2, 0},   // right after a start: no indices
                 {R::kTrailPoint, 2, 6}, {R::kTrailEnd, 4, 12},  {R::kBeamStart, 0, 0}, {R::kBeam, 9, 21},
                 {R::kOrientedQuad, 4, 6}, {R::kBillboardB, 4, 6}, {9, 0, 0}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const uint32_t v = b->vertexCount, i = b->indexCount;
        ASSERT_TRUE(Add(k.kind));
        EXPECT_EQ(b->vertexCount - v, k.vertices);
        EXPECT_EQ(b->indexCount - i, k.indices);
    }
    while (b->particleCount < ParticleBatch::kMaxParticles) ASSERT_TRUE(Add(R::kBillboard));
    EXPECT_TRUE(R::IsBatchFull());
    EXPECT_FALSE(Add(R::kBillboard));
    EXPECT_EQ(b->particles[2].topV, 0.0f);
    EXPECT_NEAR(b->particles[2].rightU, 255.0f / 256.0f, 1e-6f);
    EXPECT_NEAR(b->particles[2].bottomV, 255.0f / 256.0f, 1e-6f);
}

// A scene stand-in: adds one beam in layer 3 before the particle renderer's renderable (key 300).
class BeamMark : public Renderable {
public:
    BeamMark() : Renderable(3) {}
    ~BeamMark() override { Deactivate(); }
    void Render(uint32_t) override {
        added = R::BeginBatch(HashName("tst_beam"), R::kAdditive, 0) != nullptr && Add(R::kBeamStart, Vector3(0, 0, 10), 0.5f) &&
                Add(R::kBeam, Vector3(0, 0, 20), 0.25f);
    }
    bool added = false;
};

class ParticleFrameTest : public RenderDeviceFixture {
protected:
    void TearDown() override {
        if (started_) {
            RemoveView(0);
            RendererShutdown();
        }
        RenderDeviceFixture::TearDown();
    }
    size_t Count(const std::string& method, size_t from) const {
        size_t n = 0;
        const std::vector<D3DCall>& calls = d3d_->Calls();
        for (size_t i = from; i < calls.size(); ++i) n += method == calls[i].method ? 1 : 0;
        return n;
    }
};

TEST_F(ParticleFrameTest, TheLayerThreeRenderableDrawsTheFramesBeamsAndEmptiesTheBatches) {
    pcNormalShader::Register();
    Start(RecordingProfile::FixedFunction());
    RendererStartup(false);   // the renderer's start-up starts the particle renderer
    RedCamera camera;
    camera.SetMatrix(Matrix4::Identity());
    const float full[4] = {0, 0, 1, 1};
    ASSERT_EQ(AddView(full, &camera), 0);
    BeamMark mark;
    mark.Activate(0);
    d3d_->ClearCalls();
    RenderFrame();
    EXPECT_TRUE(mark.added);
    EXPECT_EQ(R::GetOpenBatchCount(), 0);
    EXPECT_EQ(R::GetDrawnBatchCount(), 1u);
    EXPECT_EQ(R::GetDrawnParticleCount(), 2u);
    // One camera-facing quad: two triangles over four vertices.
    size_t drawn = 0;
    for (const D3DCall& c : d3d_->Calls())
        if (std::string(c.method) == "DrawIndexedPrimitive" && c.result == S_OK && c.args[3] == 4 && c.args[5] == 2) ++drawn;
    EXPECT_EQ(drawn, 1u);

    // A distortion batch is emptied undrawn by the stand-in.
    mark.Deactivate();
    ASSERT_NE(R::BeginBatch(HashName("tst_haze"), R::kDistortion, 0), nullptr);
    ASSERT_TRUE(Add(R::kBillboard));
    size_t before = d3d_->Calls().size();
    RenderFrame();
    EXPECT_EQ(R::GetOpenBatchCount(), 0);
    EXPECT_EQ(Count("DrawIndexedPrimitive", before), 0u);
    // Once the renderer is shut down, nothing flushes; a level unload empties the batches.
    R::Shutdown();
    ASSERT_NE(R::BeginBatch(HashName("tst_beam"), R::kAdditive, 0), nullptr);
    ASSERT_TRUE(Add(R::kBillboard));
    RenderFrame();
    EXPECT_EQ(R::GetOpenBatchCount(), 1);
    ClearParticleBatches();
    EXPECT_EQ(R::GetOpenBatchCount(), 0);
}

}  // namespace
