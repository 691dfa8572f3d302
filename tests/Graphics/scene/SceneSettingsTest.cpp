// Level scene settings: distances blended by the video settings' view
// distances, ranges that push infinite or drop below zero, and what reaches
// the view cameras and the published fade distances.
#include <gtest/gtest.h>

#include "Graphics/PC/RenderDeviceFixture.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneSettings.h"
#include "base/ConsoleEntry.h"

namespace {

class SceneSettingsTest : public RenderDeviceFixture {
protected:
    void SetUp() override {
        Start(RecordingProfile::FixedFunction());
        RendererStartup(false);
        const float full[4] = {0, 0, 1, 1};
        ASSERT_EQ(AddView(full, &camera_), 0);
    }
    void TearDown() override {
        ConsoleExecute(nullptr, "nearScene.PushInfinite 0");
        SetVideoSettings(DefaultVideoSettings());
        RemoveView(0);
        RendererShutdown();
        RenderDeviceFixture::TearDown();
    }
    RedCamera camera_;
};

TEST_F(SceneSettingsTest, DistancesBlendByTheViewDistances) {
    EXPECT_FLOAT_EQ(GetNearClip(), 0.69901854f);
    EXPECT_FLOAT_EQ(GetNearSceneFarClip(), 310.0f);   // 120 .. 500 at view distance 0.5
    EXPECT_FLOAT_EQ(GetFarSceneStart(), 186.0f);      // 72 .. 300
    EXPECT_FLOAT_EQ(GetFarSceneEnd(), 2250.0f);       // 1500 .. 3000 at far view distance 0.5
    VideoSettings v = GetVideoSettings();
    v.viewDistance = 2.0f;   // clamped to 1
    v.farViewDistance = -1.0f;
    SetVideoSettings(v);
    EXPECT_FLOAT_EQ(GetNearSceneFarClip(), 500.0f);
    EXPECT_FLOAT_EQ(GetFarSceneEnd(), 1500.0f);
}

TEST_F(SceneSettingsTest, SceneRangesReachTheViewCamerasAndThePublishedDistances) {
    SetLevelSceneRanges(1.5f, -10.0f, 200.0f, 100.0f, 300.0f);   // a start below 0 becomes 0
    EXPECT_FLOAT_EQ(GetFarSceneStart(), 100.0f);
    EXPECT_FLOAT_EQ(camera_.GetNear(), 1.5f);
    EXPECT_FLOAT_EQ(camera_.GetFar(), 200.0f);
    EXPECT_FLOAT_EQ(GetFarSceneStartCurrent(), 100.0f);
    EXPECT_FLOAT_EQ(GetNearSceneFarClipCurrent(), 200.0f);
    ASSERT_EQ(ConsoleExecute(nullptr, "nearScene.PushInfinite 1"), 1);
    SetLevelSceneRanges(1.5f, 72.0f, 300.0f, 100.0f, 300.0f);
    EXPECT_FLOAT_EQ(camera_.GetFar(), 100000.0f);
    // A far-scene end of 0 switches the view's far scene off.
    SetLevelFarSceneRange(0.0f, 3000.0f);
    EXPECT_EQ(GetView(0)->farScene, 0);
    SetLevelFarSceneRange(1500.0f, 3000.0f);
    EXPECT_EQ(GetView(0)->farScene, 1);
}

}  // namespace
