// The level-scoped hooks of the scene renderer: set-up and tear-down around a level and its frame updates.
//
//   RendererStartup(GetUberMode()); ... ClearShadowProxies();
#pragma once

#include <cstdint>

#include "Graphics/scene/RenderViews.h"

// Starts the renderer's scene for a level (the shell: false).
void RendererStartup(bool uberMode);
// Releases what RendererStartup made (unload).
void RendererShutdown();
void ResetParticleRenderer();
void ClearParticleBatches();
// The level's drop-shadow renderable (DropShadows.h).
void CreateDropShadows();
void DestroyDropShadows();
// Frees the banks of the 1,024-entry animation bank table and empties it;
// animated model instances and animators forget what they held of them.
void ClearAnimationTable();
// The shadow proxies (ShadowProxies.h): the mission-start hook, and the
// proxy list emptied at unload.
void SetupShadowProxies();
void ClearShadowProxies();
void UpdateTerrainDetail();
void ResetTerrain();
void ResolveDirectionalLightRegions();
void RefreshSceneSkinning();
