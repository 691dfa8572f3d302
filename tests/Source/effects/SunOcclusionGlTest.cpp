// A sun and a lens flare measured on the GL device at 128 x 128 (the CTest case gives it an X
// server of its own): its disc drawn against the depth buffer into the
// frame's alpha, copied into the occlusion target and summed into the
// visibility target, with nothing, half of it or all of it behind a wall
// (the depth cleared to 0 over the wall's rectangle). Both targets are read
// back here; the game never reads them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Graphics/PC/RedTexture.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/SceneSettings.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/LensFlare.h"
#include "Source/effects/LensFlareEffect.h"
#include "Source/effects/SunFlare.h"
#include "Source/effects/SunFlareEffect.h"
#include "base/ChunkWriter.h"
#include "base/NameHash.h"
#include "support/GlTestDevice.h"
#include "support/MemoryLevel.h"

namespace {

constexpr UINT kSize = 128;

// The alpha bytes of a render target's top level; empty when the copy is refused.
std::vector<uint8_t> ReadAlpha(RedTexture* target) {
    std::vector<uint8_t> out;
    IDirect3DDevice9* device = GetD3DDevice();
    IDirect3DSurface9* level = target != nullptr ? target->TopSurface() : nullptr;
    IDirect3DSurface9* copy = nullptr;
    if (level != nullptr &&
        device->CreateOffscreenPlainSurface(target->width, target->height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                            nullptr) == S_OK) {
        D3DLOCKED_RECT lr{};
        if (device->GetRenderTargetData(level, copy) == S_OK && copy->LockRect(&lr, nullptr, D3DLOCK_READONLY) == S_OK) {
            for (UINT y = 0; y < target->height; ++y)
                for (UINT x = 0; x < target->width; ++x)
                    out.push_back(static_cast<const uint8_t*>(lr.pBits)[size_t(y) * lr.Pitch + x * 4 + 3]);
            copy->UnlockRect();
        }
        copy->Release();
    }
    if (level != nullptr) level->Release();
    return out;
}

double Mean(const std::vector<uint8_t>& a) {
    double sum = 0;
    for (uint8_t v : a) sum += v;
    return a.empty() ? -1.0 : sum / (255.0 * double(a.size()));
}

class GlSunOcclusion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
        ASSERT_TRUE(OpenGlTestDevice("GlSunOcclusion", kSize, kSize, &window_));
        started_ = true;
        ResetLevelSceneSettings(0);
        SetLevelFarSceneRange(0.0f, 0.0f);
        CreateAllEffects();
        ASSERT_NE(SunFlareEffect::Get(), nullptr);
        // A large sun straight ahead along -z.
        ChunkWriter w;
        w.Begin("ucfb");
        w.Begin("fx__");
        w.U32Chunk("INFO", HashName("tst_sun"));
        w.Property("SunFlare", {});
        w.Begin("SCOP");
        w.Property(SunFlare::kAngleKey, {ChunkWriter::Value(90.0f), ChunkWriter::Value(-90.0f)});
        w.Property(SunFlare::kSizeKey, {ChunkWriter::Value(20.0f)});
        w.End();
        w.End();
        w.End();
        bytes_ = w.Bytes();
        ASSERT_TRUE(ReadMemoryLevel(bytes_));
        ASSERT_EQ(SunFlareEffect::Get()->GetCount(), 1);
        camera_.SetProjection(1.0f, 1000.0f, 1.5707964f, 1.0f);
        camera_.SetMatrix(Matrix4::Identity());
    }
    void TearDown() override {
        SetCurrentCamera(nullptr);
        if (OvEffect::AreEffectsLive()) DestroyAllEffects();
        CloseGlTestDevice(window_, started_);
    }
    // One frame with the depth cleared to 0 over the wall (right edge in pixels; 0: no wall), the suns drawn over it.
    void Frame(LONG wallRight, bool flares = false) {
        SetClearColor(0xFF204060u);
        BeginFrame();
        BeginScene();
        SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
        SetCurrentCamera(&camera_);
        ClearRenderTarget(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060u, 1.0f, 0);
        if (wallRight > 0) {
            const D3DRECT wall{0, 0, wallRight, LONG(kSize)};
            GetD3DDevice()->Clear(1, &wall, D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
        }
        if (flares) LensFlareEffect::Get()->Render(0);
        else SunFlareEffect::Get()->Render(0);
        EndScene();
        EndFrame();
    }

    HWND window_ = nullptr;
    bool started_ = false;
    RedCamera camera_;
    std::vector<uint8_t> bytes_;
};

}  // namespace

TEST_F(GlSunOcclusion, AWallHidesTheSunByTheShareOfItsDiscItCovers) {
    SunFlareEffect* suns = SunFlareEffect::Get();
    Frame(0);
    const double clear = Mean(ReadAlpha(suns->GetOcclusionTarget()));
    const std::vector<uint8_t> seen = ReadAlpha(suns->GetVisibilityTarget());
    ASSERT_EQ(seen.size(), 4u);
    // The disc fills about pi / 4 of its square.
    EXPECT_NEAR(clear, 0.785, 0.1);
    EXPECT_EQ(seen[0], 255) << "the visibility sum saturates well before the whole disc shows";

    Frame(kSize / 2);
    const double half = Mean(ReadAlpha(suns->GetOcclusionTarget()));
    EXPECT_NEAR(half / clear, 0.5, 0.12) << half << " of " << clear;
    EXPECT_GT(ReadAlpha(suns->GetVisibilityTarget()).at(0), 0);

    Frame(LONG(kSize));
    EXPECT_EQ(Mean(ReadAlpha(suns->GetOcclusionTarget())), 0.0);
    EXPECT_EQ(ReadAlpha(suns->GetVisibilityTarget()).at(0), 0) << "behind the wall nothing shows";

    Frame(0);
    EXPECT_NEAR(Mean(ReadAlpha(suns->GetOcclusionTarget())), clear, 0.02) << "and it comes back at once";
}

TEST_F(GlSunOcclusion, ALensFlareHalfBehindAWallReadsAboutHalfItsSquare) {
    ChunkWriter w;
    w.Begin("ucfb");
    w.Begin("fx__");
    w.U32Chunk("INFO", HashName("tst_flare"));
    w.Property("LensFlare", {});
    w.Begin("SCOP");
    w.Property(LensFlare::kPositionKey, {ChunkWriter::Value(0.0f), ChunkWriter::Value(0.0f), ChunkWriter::Value(-50.0f)});
    w.Property(LensFlare::kSizeKey, {ChunkWriter::Value(5.0f)});
    w.End();
    w.End();
    w.End();
    std::vector<uint8_t> flare = w.Bytes();
    ASSERT_TRUE(ReadMemoryLevel(flare));
    LensFlareEffect* flares = LensFlareEffect::Get();
    ASSERT_EQ(flares->GetCount(), 1);
    const auto texel = [&] { return ReadAlpha(flares->GetVisibilityTarget()).at(0) / 255.0; };
    Frame(0, true);
    EXPECT_NEAR(texel(), 1.0, 0.02) << "its whole square shows";
    Frame(kSize / 2, true);
    EXPECT_NEAR(texel(), 0.5, 0.1);
    Frame(LONG(kSize), true);
    EXPECT_EQ(texel(), 0.0) << "behind the wall nothing shows";
    Frame(0, true);
    EXPECT_NEAR(texel(), 1.0, 0.02) << "and it comes back at once";
}
