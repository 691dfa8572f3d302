// Blob shadows drawn by the renderer on the GL device at 128 x 128 (the
// CTest case gives it an X server of its own): a blob of alpha 0.5 over a
// grey clear darkens the pixels under its quad by half and leaves the rest.
#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/DropShadows.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/RedAmbientLight.h"
#include "Graphics/scene/RedDirectionalLight.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/StencilShadows.h"
#include "base/NameHash.h"
#include "support/FrontBuffer.h"
#include "support/GlTestDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kSize = 128;
constexpr uint32_t kGrey = 0xFF808080u;

class GlDropShadows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
        ASSERT_TRUE(OpenGlTestDevice("GlDropShadows", kSize, kSize, &window_));
        started_ = true;
        LightsStartup();
        CreateDropShadows();
    }
    void TearDown() override {
        if (!started_) return;
        DestroyDropShadows();
        SetCurrentCamera(nullptr);
        LightsShutdown();
        CloseGlTestDevice(window_, started_);
    }
    HWND window_ = nullptr;
    bool started_ = false;
};

// A camera 20 units above the ground looking straight down at a blob under
// a sun from the side: the quad lies around the view's centre.
TEST_F(GlDropShadows, ABlobDarkensTheGroundByItsAlpha) {
    EXPECT_FALSE(AreStencilShadowsEnabled()) << "the GL device has no pixel shaders";
    RedCamera camera;
    camera.SetProjection(1.0f, 100.0f, 1.5707964f, 1.0f);
    Matrix4 down = Matrix4::Identity();   // looking along -y, +z up the screen
    down.Row(1) = Vector3(0, 0, -1);
    down.Row(2) = Vector3(0, 1, 0);
    down.Row(3) = Vector3(0, 20, 0);
    camera.SetMatrix(down);
    SetCurrentCamera(&camera);
    // Full darkness: the sun alone lights the scene.
    GetDefaultLight(0)->SetColor(Vector4(1, 1, 1, 1));
    GetAmbientLight()->SetColor(Vector4(0, 0, 0, 1));
    const Vector3 light(1, -1, 0);
    const Vector3 up(0, 1, 0);
    AddDropShadow(HashName("player_shadow"), Vector3(0, 0, 0), up, Normalized(light), 0.0f, 4.0f, 2.0f, 0.5f);
    ASSERT_EQ(GetDropShadowRenderable()->GetCount(), 1);

    SetClearColor(kGrey);
    BeginFrame();
    BeginScene();
    SetInScenePass(true);
    DrawDropShadows(0);
    FlushDrawQueues();
    SetInScenePass(false);
    EndScene();
    EndFrame();
    std::vector<uint32_t> pixels = ReadFrontBuffer(GetD3DDevice(), kSize, kSize);
    ASSERT_EQ(pixels.size(), size_t(kSize) * kSize);
    const auto red = [&](int px, int py) { return static_cast<int>((pixels[size_t(py) * kSize + px] >> 16) & 0xFF); };
    // The quad: 2 wide across the light (z), from 0.1 behind the point to
    // 4 x 2 x 1.6 along it (x); 20 units away a unit is 3.2 pixels.
    int darkened = 0;
    for (int py = 0; py < int(kSize); ++py)
        for (int px = 0; px < int(kSize); ++px) darkened += red(px, py) < 0x80;
    EXPECT_GT(darkened, 20) << "the blob shows";
    // Well inside the quad (x 5 units along the light, z 0): half the grey, whatever texture stands in.
    const int inside = red(64 + 16, 64);
    EXPECT_NEAR(inside, 0x80 / 2, 2) << std::hex << pixels[64 * kSize + 80];
    EXPECT_EQ(red(4, 4), 0x80) << "the ground elsewhere keeps its grey";
    EXPECT_EQ(red(64 - 20, 64), 0x80) << "nothing on the side away from the light";
}

}  // namespace
