// The level hooks of the ambient life and the particle managers: the birds' and fish's shaders at mission start,
// every manager gone at unload.
#include "Source/effects/BirdParticleManager.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/FishParticleManager.h"

void DestroyParticleManagers() {
    DestroyMuzzleFlashRenderer();
    DestroyLeafParticles();
    DestroyBirdParticles();
    DestroyFishParticles();
}

void SetupEffectRenderData() {
    CreateBirdTypeShaders();
    CreateFishTypeShaders();
}
