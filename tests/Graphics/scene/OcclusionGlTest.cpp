// Object occlusion tests on the GL device (runs where windows have GL: the
// CTest case gives it an X server of its own): an object behind a wall (the
// depth buffer cleared near the camera) reads 0 pixels and is skipped the
// next frame; once the wall is gone its proxy passes and it is drawn again.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Graphics/PC/DrawQueues.h"
#include "Graphics/PC/OcclusionQueries.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LodInfo.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/RedSceneObject.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "support/GlTestDevice.h"

namespace {

class Counted : public RedSceneObject {
public:
    Counted(Vector3 c, float r, LodInfo* lod) : RedSceneObject(this, lod) {
        SetCenter(c);
        SetRadius(r);
        AddToScene();
    }
    void Render(int, float, uint32_t) override { ++renders; }
    int renders = 0;
};

TEST(GlOcclusion, AnObjectBehindAWallReadsNoPixelAndIsSkippedNextFrame) {
    if (!PlatformWindowsHaveOpenGL()) GTEST_SKIP() << "windows have no OpenGL here";
    HWND window = nullptr;
    ASSERT_TRUE(OpenGlTestDevice("GlOcclusion", 128, 128, &window));
    RendererStartup(false);
    EXPECT_EQ(CountOcclusionQueries(), kOcclusionQueries);
    ASSERT_TRUE(AreOcclusionTestsAdmitted());
    RedCamera camera;
    camera.SetProjection(1.0f, 600.0f, 1.5707964f, 1.0f);
    camera.SetMatrix(Matrix4::Identity());   // looks along -z
    LodInfo none;
    none.InitNone();
    {
        Counted object(Vector3(0, 0, -20), 1.0f, &none);
        BuildSceneTree();
        // wallDepth 0.5: a wall about 2 units ahead; 1: none.
        const auto frame = [&](float wallDepth) {
            const int before = object.renders;
            BeginFrame();
            if (object.occlusionHandle >= 0) {
                // Last frame's count is in by now (a bounded wait: the GL query is read without a flush).
                DWORD pixels = 0;
                for (int i = 0; i < 200 && !ReadOcclusionTest(object.occlusionHandle, &pixels); ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            SetCurrentCamera(&camera);
            RedSceneManager::SetCamera(&camera);
            BeginScene();
            ClearRenderTarget(2, 0, wallDepth, 0);
            RedSceneManager::DrawScene(0, nullptr);
            FlushDrawQueues();
            DrawOcclusionTests();
            EndScene();
            EndFrame();
            return object.renders - before;
        };
        EXPECT_EQ(frame(0.5f), 1) << "no test read yet";
        ASSERT_GE(object.occlusionHandle, 0);
        DWORD pixels = 99;
        BeginFrame();
        for (int i = 0; i < 200 && !ReadOcclusionTest(object.occlusionHandle, &pixels); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(pixels, 0u) << "the proxy lies behind the wall";
        EndFrame();
        // The test read above was registered two frames back now: start again.
        EXPECT_EQ(frame(0.5f), 1);
        EXPECT_EQ(frame(0.5f), 0) << "skipped after a test of 0 pixels";
        EXPECT_EQ(frame(1.0f), 0) << "still hidden by the test behind the wall";
        EXPECT_EQ(frame(1.0f), 1) << "the wall gone: its proxy passed";
    }
    SetCurrentCamera(nullptr);
    RendererShutdown();
    CloseGlTestDevice(window, true);
}

}  // namespace
