// Light selection files the view's omni and spot lights into an index at the
// first selection after a view changed, that is in a frame, while a level's
// heap is current (this program links the game's operator new). The index
// outlives the level and is built again over its own memory: none of it may
// come from a level heap.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Graphics/PC/LightSet.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/LightSelection.h"
#include "Graphics/scene/RedCamera.h"
#include "Graphics/scene/RedOmniLight.h"
#include "base/MemHeap.h"

namespace {

TEST(LightIndexHeapPlacement, TheSelectionsIndexKeepsNothingInALevelHeap) {
    SetupLevelHeaps(false);
    const int runtime = MemHeapFind("Runtime");
    ASSERT_GE(runtime, 0);
    ASSERT_TRUE(MemHeapIsLevelHeap(runtime));
    const int previous = MemHeapSelect(kHeapApplication);
    const VideoSettings saved = GetVideoSettings();
    VideoSettings v = saved;
    v.lightingLevel = 2;
    SetVideoSettings(v);
    LightsStartup();
    RedCamera camera;
    camera.SetProjection(1.0f, 900.0f, 1.5707964f, 1.0f);
    camera.SetMatrix(Matrix4::Identity());
    SetCurrentCamera(&camera);
    std::vector<std::unique_ptr<RedOmniLight>> lights;
    const auto addLights = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>((i * 37) % 300 - 150), z = -5.0f - static_cast<float>((i * 53) % 295);
            lights.emplace_back(new RedOmniLight(Vector3(x, 2, z), 6.0f + static_cast<float>(i % 9), Vector4(1, 1, 1, 1)));
            lights.back()->Activate();
        }
    };
    const auto selectAll = [] {
        int lit = 0;
        for (int k = 0; k < 400; ++k) {
            const Vector3 c(static_cast<float>((k * 29) % 300 - 150), 1, -5.0f - static_cast<float>((k * 71) % 295));
            lit += SelectLightsForObject(Vector4(c.x, c.y, c.z, 1.5f), 4, false, false, false)->omniCount > 0 ? 1 : 0;
        }
        return lit;
    };
    addLights(20);
    UpdateLightsForView(&camera, 0);   // the queues and a first index, at start-up
    EXPECT_GT(selectAll(), 0);

    addLights(300);   // a mission's lights: a larger index, built in its frame
    MemHeapSelect(runtime);
    const uint32_t freeBefore = MemHeapFreeBytes(runtime);
    UpdateLightsForView(&camera, 0);
    const int lit = selectAll();
    const uint32_t freeAfter = MemHeapFreeBytes(runtime);
    MemHeapSelect(kHeapApplication);
    EXPECT_GT(lit, 0);
    EXPECT_EQ(freeAfter, freeBefore);

    SetCurrentCamera(nullptr);
    lights.clear();
    LightsShutdown();
    SetVideoSettings(saved);
    MemHeapSelect(previous);
}

}  // namespace
