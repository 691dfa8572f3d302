// Renderer start-up and shutdown: the level-of-detail bins and their budgets,
// the shadow quad and the post-effect texture only when rendering for real, a
// device reset that releases the far pass's depth surface (the next frame
// makes it again), and a shutdown that leaves no device object behind.
#include <gtest/gtest.h>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/scene/LodBins.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/pcShadowQuadRenderable.h"
#include "Graphics/scene/pvs/Manager.h"
#include "platform/win32/Win32.h"

namespace {

class Sky : public Renderable {
public:
    Sky() : Renderable(0) { Activate(0); }
    ~Sky() override { Deactivate(); }
    void Render(uint32_t) override {}
};

// The reflection region factory as the world's hooks would make it: counted.
int s_reflectionFactories = 0;
void CountingReflectionHooks() {
    ReflectionRegionFactoryHooks hooks;
    hooks.create = [] { s_reflectionFactories = 1; };
    hooks.destroy = [] { s_reflectionFactories = 0; };
    SetReflectionRegionFactoryHooks(hooks);
}

class RendererStartupTest : public RenderDeviceFixture {
protected:
    void TearDown() override {
        RenderDeviceFixture::TearDown();
        if (window_ != nullptr) DestroyWindow(window_);
    }
    // A device on a window of its own: a lost device is reset only while the window has the focus.
    void StartOnWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "SkStartupTest";
        RegisterClassA(&wc);
        window_ = CreateWindowExA(0, "SkStartupTest", "s", WS_CAPTION, 0, 0, 200, 200, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(window_, nullptr);
        RenderDeviceOptions o;
        o.window = window_;
        Start(RecordingProfile::FixedFunction(), o);
        SetFocus(window_);
    }
    HWND window_ = nullptr;
};

TEST_F(RendererStartupTest, TheBinsGetTheirBudgetsAndTheLargeBattleBinGrows) {
    Start(RecordingProfile::FixedFunction());
    CountingReflectionHooks();
    for (bool uber : {false, true}) {
        RendererStartup(uber);
        const LodBinInfo b0 = GetLodBinInfo(0), b2 = GetLodBinInfo(2), b3 = GetLodBinInfo(3);
        EXPECT_EQ(b0.capacity, 256u);   // 200 asked, at least 256
        EXPECT_EQ(b0.budget[0], 50000);
        EXPECT_EQ(b0.second[1], 200);
        EXPECT_EQ(b2.budget[1], 0);
        EXPECT_FLOAT_EQ(b2.scale, 10.0f);
        EXPECT_EQ(b3.capacity, uber ? 1500u : 300u);
        EXPECT_EQ(b3.budget[0], uber ? 10000 : 1000);
        EXPECT_EQ(b3.second[0], -1);
        EXPECT_NE(pvs::PeekManager(), nullptr);
        EXPECT_EQ(pcShadowQuadRenderable::LiveCount(), 1);
        EXPECT_EQ(s_reflectionFactories, 1);
        RendererShutdown();
        EXPECT_FALSE(GetLodBinInfo(0).exists);
        EXPECT_EQ(pvs::PeekManager(), nullptr);
        EXPECT_EQ(pcShadowQuadRenderable::LiveCount(), 0);
        EXPECT_EQ(s_reflectionFactories, 0);
    }
    SetReflectionRegionFactoryHooks({});
}

TEST_F(RendererStartupTest, TheNoRenderModeMakesNoTextureDepthSurfaceOrShadowQuad) {
    StartHeadless();
    const size_t textures = Device()->CountCalls("CreateTexture");
    RendererStartup(false);
    EXPECT_EQ(Device()->CountCalls("CreateTexture"), textures);
    EXPECT_EQ(Device()->CountCalls("CreateDepthStencilSurface"), 0u);
    EXPECT_EQ(pcShadowQuadRenderable::LiveCount(), 0);
    EXPECT_EQ(GetPostEffectTexture(), nullptr);
    RenderFrame();
    EXPECT_EQ(Device()->CountCalls("CreateDepthStencilSurface"), 0u);
    RendererShutdown();
}

TEST_F(RendererStartupTest, AResetReleasesTheFarDepthSurfaceAndTheNextFrameMakesItAgain) {
    StartOnWindow();
    RendererStartup(false);
    ASSERT_NE(GetPostEffectTexture(), nullptr);
    RedCamera camera;
    const float full[4] = {0, 0, 1, 1};
    ASSERT_EQ(AddView(full, &camera), 0);
    {
        Sky sky;
        RenderFrame();
        const size_t made = Device()->CountCalls("CreateDepthStencilSurface");
        EXPECT_GE(made, 1u);
        RenderFrame();
        EXPECT_EQ(Device()->CountCalls("CreateDepthStencilSurface"), made) << "kept between frames";
        d3d_->Script("TestCooperativeLevel", {D3DERR_DEVICENOTRESET});
        RenderFrame();   // the lost device is reset first: the callback released the surface
        EXPECT_EQ(Device()->CountCalls("CreateDepthStencilSurface"), made + 1);
    }
    RemoveView(0);
    RendererShutdown();
}

}  // namespace
