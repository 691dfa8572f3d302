// Particles drawn by the renderer on the GL device at 128 x 128 (the CTest
// case gives it an X server of its own): an additive beam over a blended one,
// a blended billboard and an additive trail, untextured, flushed as the near
// scene's renderable does and probed at chosen pixels.
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "base/NameHash.h"
#include "support/FrontBuffer.h"
#include "support/GlTestDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr UINT kSize = 128;
using R = RedParticleRenderer;

class GlParticleBeams : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
        ASSERT_TRUE(OpenGlTestDevice("GlParticleBeams", kSize, kSize, &window_));
        started_ = true;
    }
    void TearDown() override {
        SetInScenePass(false);
        R::Shutdown();
        CloseGlTestDevice(window_, started_);
    }
    // Pixels, y up from the middle row, 500 deep; no camera: particles face a viewer at the origin.
    void DrawFlushed() {
        SetClearColor(kGrey);
        BeginFrame();
        BeginScene();
        SetInScenePass(true);
        SetTransform(D3DTS_VIEW, Matrix4::Identity());
        Matrix4 p = Matrix4::Identity();
        p.m[0][0] = 2.0f / float(kSize);
        p.m[1][1] = 2.0f / float(kSize);
        p.m[2][2] = 0.001f;   // depth 500 at the middle of the range
        p.m[3][0] = -1.0f;
        SetTransform(D3DTS_PROJECTION, p);
        R::Flush();
        EXPECT_EQ(R::GetDrawnBatchCount(), 2u);
        FlushDrawQueues();
        SetInScenePass(false);
        EndScene();
        EndFrame();
    }
    static constexpr uint32_t kGrey = 0xFF404040;
    HWND window_ = nullptr;
    bool started_ = false;
};

TEST_F(GlParticleBeams, ABlendedAndAnAdditiveBeamShowAcrossTheView) {
    const Vector3 x(1, 0, 0), y(0, 1, 0);
    R::Startup();
    ASSERT_NE(R::BeginBatch(0, R::kBlended, 0), nullptr);
    ASSERT_TRUE(R::AddParticle(R::kBeamStart, Vector3(16, 24, 500.0f), 0xFFFF0000u, 8.0f, 0, R::kWholeTexture, x, y));
    ASSERT_TRUE(R::AddParticle(R::kBeam, Vector3(112, 24, 500.0f), 0xFFFF0000u, 8.0f, 0, R::kWholeTexture, x, y));
    ASSERT_NE(R::BeginBatch(HashName("tst_no_such_glow"), R::kAdditive, 0), nullptr);
    ASSERT_TRUE(R::AddParticle(R::kBeamStart, Vector3(16, -24, 500.0f), 0xFF0000C0u, 8.0f, 0, R::kWholeTexture, x, y));
    ASSERT_TRUE(R::AddParticle(R::kBeam, Vector3(112, -24, 500.0f), 0xFF0000C0u, 8.0f, 0, R::kWholeTexture, x, y));

    DrawFlushed();
    std::vector<uint32_t> pixels = ReadFrontBuffer(GetD3DDevice(), kSize, kSize);
    ASSERT_EQ(pixels.size(), size_t(kSize) * kSize);
    const auto at = [&](int px, int py) { return pixels[size_t(py) * kSize + px] | 0xFF000000u; };
    // Rows from the top: the red beam at y = 24 is row 40, the blue glow at y = -24 row 88.
    EXPECT_EQ(at(64, 40), 0xFFFF0000u) << std::hex << at(64, 40);
    EXPECT_EQ(at(64, 88), 0xFF4040FFu) << std::hex << at(64, 88);   // grey + blue
    EXPECT_EQ(at(64, 64), kGrey);
    EXPECT_EQ(at(4, 40), kGrey);
}

TEST_F(GlParticleBeams, ABillboardAndATrailShowWhereTheyWereAdded) {
    const Vector3 x(1, 0, 0), y(0, 1, 0);
    R::Startup();
    ASSERT_NE(R::BeginBatch(0, R::kBlended, 0), nullptr);
    ASSERT_TRUE(R::AddParticle(R::kBillboard, Vector3(32, 32, 500.0f), 0xFF00FF00u, 32.0f, 0, R::kWholeTexture, x, y));
    ASSERT_NE(R::BeginBatch(HashName("tst_no_such_trail"), R::kAdditive, 0), nullptr);
    for (int i = 0; i < 5; ++i) {
        const int32_t kind = i == 0 ? R::kTrailStart : i == 4 ? R::kTrailEnd : R::kTrailPoint;
        ASSERT_TRUE(R::AddParticle(kind, Vector3(16.0f + 24.0f * float(i), -32, 500.0f), 0xFF0000C0u, 6.0f, 0,
                                   R::kWholeTexture, x, y));
    }
    DrawFlushed();
    std::vector<uint32_t> pixels = ReadFrontBuffer(GetD3DDevice(), kSize, kSize);
    ASSERT_EQ(pixels.size(), size_t(kSize) * kSize);
    const auto at = [&](int px, int py) { return pixels[size_t(py) * kSize + px] | 0xFF000000u; };
    // Rows from the top: the billboard's centre (32, 32) is row 32, the trail at y = -32 row 96.
    EXPECT_EQ(at(32, 32), 0xFF00FF00u) << std::hex << at(32, 32);
    EXPECT_EQ(at(20, 20), 0xFF00FF00u) << std::hex << at(20, 20);
    EXPECT_EQ(at(52, 32), kGrey) << "outside the billboard's half size";
    for (int px : {20, 64, 108}) EXPECT_EQ(at(px, 96), 0xFF4040FFu) << px << " " << std::hex << at(px, 96);
    EXPECT_EQ(at(64, 86), kGrey) << "beyond the ribbon's half width";
    EXPECT_EQ(at(120, 96), kGrey) << "past the trail's end";
}

}  // namespace
