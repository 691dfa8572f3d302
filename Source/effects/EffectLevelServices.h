// The level-scoped hooks of effects: set-up and tear-down around a level and its frame updates.
//
//   CreateAllEffects(); ScreenTransition::Update(realDt); DestroyAllEffects();
#pragma once

#include <cstdint>

#include "Source/effects/ScreenTransition.h"

void CreateScreenTransition();
void DestroyScreenTransition();
void ResetParticleEmitterSettings();
// The mission's muzzle-flash renderer (false when one existed); deleted at every unload.
bool CreateMuzzleFlashRenderer();
void DestroyMuzzleFlashRenderer();
void CreateLeafParticles();
void CreateBirdParticles();
void CreateFishParticles();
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


// A local player's view blur for one frame: requests set the view's amount, the game update cancels view 0 at
// the start of every frame. Views 0 and 1; others are ignored, an amount that is not finite counts 0.
class MotionBlurEffect {
public:
    static constexpr int kViews = 2;
    static void Request(int view, float amount);
    static void Cancel(int view);
    // The view's amount (0: none) and whether a request stands.
    static float GetAmount(int view);
    static bool IsRequested(int view);
};
