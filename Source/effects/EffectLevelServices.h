// The level-scoped hooks of effects: set-up and tear-down around a level and its frame updates.
//
//   CreateAllEffects(); ScreenTransition::Update(realDt); DestroyAllEffects();
#pragma once

void CreateScreenTransition();
void DestroyScreenTransition();
void ResetParticleEmitterSettings();
void CreateMuzzleFlashRenderer();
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

class ScreenTransition {
public:
    static void Update(float dt);
};

class MotionBlurEffect {
public:
    static void Cancel();
};
