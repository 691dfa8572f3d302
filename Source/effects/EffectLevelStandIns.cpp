// Stand-in for the level-scoped hooks of effects until that subsystem is built: each hook does nothing.
#include "Source/effects/EffectLevelServices.h"

void CreateScreenTransition() {}
void DestroyScreenTransition() {}
void ResetParticleEmitterSettings() {}
void CreateMuzzleFlashRenderer() {}
void CreateLeafParticles() {}
void CreateBirdParticles() {}
void CreateFishParticles() {}
void DestroyParticleManagers() {}
void CreateAllEffects() {}
void DestroyAllEffects() {}
void CreateScreenEffectRenderables() {}
void SetupEffectRenderData() {}
void ReleaseMotionBlurResources() {}
void ReleaseParticleEmitters() {}
void ReleaseEnvironmentPatches() {}

void ScreenTransition::Update(float) {}

void MotionBlurEffect::Cancel() {}
