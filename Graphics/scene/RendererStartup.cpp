// Renderer start-up and shutdown: the scene side of a mission or the shell.
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderTargets.h"
#include "Graphics/PC/pcRedRenderer.h"
#include "Graphics/scene/LightManager.h"
#include "Graphics/scene/LodBins.h"
#include "Graphics/scene/RedParticleRenderer.h"
#include "Graphics/scene/RedSceneManager.h"
#include "Graphics/scene/Reflections.h"
#include "Graphics/scene/WaterData.h"
#include "Graphics/scene/RenderFrame.h"
#include "Graphics/scene/RenderViews.h"
#include "Graphics/scene/Renderable.h"
#include "Graphics/scene/SceneLevelServices.h"
#include "Graphics/scene/SceneSettings.h"
#include "Graphics/scene/TerrainRender.h"
#include "Graphics/scene/pcShadowQuadRenderable.h"

namespace {

// Owned here: made by RendererStartup, deleted by RendererShutdown, null while there is nothing to
// render to.
pcShadowQuadRenderable* s_shadowQuad = nullptr;

bool NoRender() { return IsRenderDeviceHeadless() || GetD3DDevice() == nullptr; }

// Acts only on phases with bit 0 set: 1 and 3 release both sets of targets, 2 does nothing.
void OnRendererDeviceReset(int phase) {
    if ((phase & 1) == 0) return;
    ReleaseReflectionTargets();
    ReleaseFramePassTargets();
}

}  // namespace

void RendererStartup(bool uberMode) {
    RegisterFrameConsoleVariables();
    RegisterTerrainConsoleVariables();
    ResetSceneManager();
    CreateLodBins(4);
    SetLodBinBudgets(2, 100, 18000, 0, 1000, 40000);
    SetLodBinScale(2, 10.0f);
    SetLodBinSecondValues(2, 100, 0, 0);
    SetLodBinBudgets(1, 600, 100000, 22000, 22000, 40000);
    SetLodBinScale(1, 5.0f);
    SetLodBinSecondValues(1, 12000, 2000, 1000);
    // Only bin 3 depends on the mode: 1500 and 10000 with uberMode, 300 and 1000 without.
    const int32_t b = uberMode ? 10000 : 1000;
    SetLodBinBudgets(3, uberMode ? 1500 : 300, b, b, b, 40000);
    SetLodBinScale(3, 10.0f);
    SetLodBinBudgets(0, 200, 50000, 3000, 3000, 40000);
    SetLodBinScale(0, 5.0f);
    SetLodBinSecondValues(0, 5000, 200, 100);
    // Must precede ResetLevelSceneSettings, which is handed the colour read back from here.
    SetClearColor(0xFF000000u);
    LightsStartup();
    ResetLevelSceneSettings(GetClearColor());
    ResetViews();
    ReleaseReflectionTargets();
    ReleaseFramePassTargets();
    // Unlinks whatever is still active from earlier, so a step that activates a renderable has to
    // come after this line.
    EmptyRenderLayers();
    ResetReflectionData();
    // A level's water finished before start-up emptied the layers goes live again.
    RestoreWaterRenderables();
    // Without a device no quad is made; the null test keeps a repeated start-up from making a
    // second one.
    if (!NoRender() && s_shadowQuad == nullptr) {
        s_shadowQuad = new pcShadowQuadRenderable;
        s_shadowQuad->Setup();
    }
    RedParticleRenderer::Startup();
    SetCurrentViewIndex(0);
    CreateReflectionRegionFactory();
    AddDeviceResetCallback(&OnRendererDeviceReset);
}

void RendererShutdown() {
    if (s_shadowQuad != nullptr) {
        s_shadowQuad->Teardown();
        delete s_shadowQuad;
        // Lets the next RendererStartup make a new quad.
        s_shadowQuad = nullptr;
    }
    RedParticleRenderer::Shutdown();
    ClearSceneManager();
    ReleaseLodBins();
    LightsShutdown();
    // Renderables still linked are only unlinked. Their owners can destroy them later, and the
    // destructor then finds nothing to undo.
    EmptyRenderLayers();
    ReleaseViews();
    // From here a device reset no longer releases the targets, so the two calls below do it one
    // last time.
    RemoveDeviceResetCallback(&OnRendererDeviceReset);
    ReleaseReflectionTargets();
    ReleaseFramePassTargets();
    ResetReflectionData();
    DestroyReflectionRegionFactory();
}
