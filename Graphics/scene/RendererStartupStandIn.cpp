// Stand-in for renderer start-up and shutdown until scene objects, level-of-detail bins, lights and reflections are built: it does the steps of the frame passes, views and render layers (clear colour, level scene settings, view table, post-effect texture, far-pass depth surface, reset callback) and none of the others.
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneSettings.h"

namespace {

void OnRendererDeviceReset(int phase) {
    if ((phase & 1) != 0) ReleaseFramePassTargets();
}

}  // namespace

void RendererStartup(bool) {
    RegisterFrameConsoleVariables();
    SetClearColor(0xFF000000u);
    ResetLevelSceneSettings(GetClearColor());
    ResetViews();
    ReleaseFramePassTargets();
    EmptyRenderLayers();
    SetCurrentViewIndex(0);
    AddDeviceResetCallback(&OnRendererDeviceReset);
}

void RendererShutdown() {
    EmptyRenderLayers();
    ReleaseViews();
    RemoveDeviceResetCallback(&OnRendererDeviceReset);
    ReleaseFramePassTargets();
}
