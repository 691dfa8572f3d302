// The level hooks of the ambient life and the particle managers: the birds' and fish's shaders at mission start,
// every manager and the leaf patches' render data gone at unload.
#include "Source/effects/BirdParticleManager.h"
#include "Source/effects/EffectLevelServices.h"
#include "Source/effects/FishParticleManager.h"
#include "Source/effects/LeafPatchClass.h"

void DestroyParticleManagers() {
    DestroyMuzzleFlashRenderer();
    DestroyLeafParticles();
    DestroyBirdParticles();
    DestroyFishParticles();
    // The leaf patches' buffers and shaders go with the renderer, before the patches themselves.
    ReleaseLeafPatchRenderables();
}

void SetupEffectRenderData() {
    CreateBirdTypeShaders();
    CreateFishTypeShaders();
}
