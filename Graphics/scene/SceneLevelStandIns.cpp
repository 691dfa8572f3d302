// Stand-in for the level-scoped hooks of the scene renderer until that subsystem is built: each hook does nothing.
#include "Graphics/scene/SceneLevelServices.h"

void RendererStartup(bool) {}
void ResetParticleRenderer() {}
void ClearParticleBatches() {}
void CreateDropShadowRenderable() {}
void DestroyDropShadowRenderable() {}
void ActivateDebugRenderable() {}
void ClearDebugTexts() {}
void ClearAnimationTable() {}
void ReleaseSceneLevelObjects() {}
void SetupShadowProxies() {}
void ClearShadowProxies() {}
void UpdateTerrainDetail() {}
void ResetTerrain() {}
void ResolveDirectionalLightRegions() {}
void ShowMouseCursor() {}
void RefreshSceneSkinning() {}
void SetViewSceneEnabled(int, bool) {}

void RedDebug::Reset() {}
