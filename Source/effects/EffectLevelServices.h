// The level-scoped hooks of effects: set-up and tear-down around a level and its frame updates.
//
//   CreateAllEffects(); ScreenTransition::Update(realDt); DestroyAllEffects();
#pragma once

#include <cstdint>

#include "Source/effects/MotionBlurEffect.h"
#include "Source/effects/ScreenTransition.h"

void CreateScreenTransition();
void DestroyScreenTransition();
void ResetParticleEmitterSettings();
// The mission's muzzle-flash renderer (false when one existed); deleted at every unload.
bool CreateMuzzleFlashRenderer();
void DestroyMuzzleFlashRenderer();
// The ambient leaves, birds and fish: false when the manager exists (create) or does not (destroy).
bool CreateLeafParticles();
bool CreateBirdParticles();
bool CreateFishParticles();
bool DestroyLeafParticles();
bool DestroyBirdParticles();
bool DestroyFishParticles();
// The muzzle-flash renderer and the leaf, bird and fish particles.
void DestroyParticleManagers();
void CreateAllEffects();
void DestroyAllEffects();
// Video and letterbox screen effects.
void CreateScreenEffectRenderables();
// Bird and fish render data, motion-blur resources.
void SetupEffectRenderData();
void ReleaseMotionBlurResources();
void ReleaseParticleEmitters();
// Dust effects, leaf patches and grass patches.
void ReleaseEnvironmentPatches();
// The grappling hook's cable shader ("particle", untextured): made at mission start, released at every unload
// (null in between, and when no "particle" shader is registered). Its one reference is the global's.
class pcRedShader;
void CreateGrapplingHookShader();
void ReleaseGrapplingHookShader();
pcRedShader* GetGrapplingHookShader();


