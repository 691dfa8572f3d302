// Stand-in for the level-scoped hooks of effects until that subsystem is built: each hook does nothing, but the
// effects' tear-down removes the effect instances left.
#include "Source/effects/EffectLevelServices.h"

#include "Source/effects/OvEffectObject.h"

void CreateScreenTransition() {}
void DestroyScreenTransition() {}
void ResetParticleEmitterSettings() {}
void CreateMuzzleFlashRenderer() {}
void CreateLeafParticles() {}
void CreateBirdParticles() {}
void CreateFishParticles() {}
void DestroyParticleManagers() {}
void CreateAllEffects() {}
void DestroyAllEffects() { OvEffectObject::RemoveAll(); }
void CreateScreenEffectRenderables() {}
void SetupEffectRenderData() {}
void ReleaseMotionBlurResources() {}
void ReleaseParticleEmitters() {}
void ReleaseEnvironmentPatches() {}

void ScreenTransition::Update(float) {}

void MotionBlurEffect::Cancel() {}
