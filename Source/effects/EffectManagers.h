// The create and destroy functions of the effect managers, in the order
// CreateAllEffects makes them (OvEffect.h). Each create makes its manager and
// keeps it in the manager's global pointer (null when allocation fails); each
// destroy deletes it and clears the pointer. DestroyAllEffects runs the
// particle emitter effect's destroy first, then the others in creation order.
//
//   CreateParticleEmitterEffect(); ... DestroyParticleEmitterEffect();
#pragma once

void CreateLightBeamEffect();
void DestroyLightBeamEffect();
void CreateLensFlareEffect();
void DestroyLensFlareEffect();
void CreateSunFlareEffect();
void DestroySunFlareEffect();
void CreateFogCloudEffect();
void DestroyFogCloudEffect();
void CreatePrecipitationEffect();
void DestroyPrecipitationEffect();
void CreateWindEffect();
void DestroyWindEffect();
void CreateLightningEffect();
void DestroyLightningEffect();
void CreateWaterEffect();
void DestroyWaterEffect();
void CreateGodrayManager();
void DestroyGodrayManager();
void CreateBlurEffect();
void DestroyBlurEffect();
void CreateColorControl();
void DestroyColorControl();
void CreateLightningBoltEffect();
void DestroyLightningBoltEffect();
void CreateWorldShadowMapEffect();
void DestroyWorldShadowMapEffect();
void CreateMotionBlurEffect();
void DestroyMotionBlurEffect();
void CreateScopeBlurEffect();
void DestroyScopeBlurEffect();
void CreateHeatShimmerEffect();
void DestroyHeatShimmerEffect();
void CreateDecalManager();
void DestroyDecalManager();
void CreateShieldEffectManager();
void DestroyShieldEffectManager();
void CreateScreenFilterEffect();
void DestroyScreenFilterEffect();
void CreateSpaceDustEffect();
void DestroySpaceDustEffect();
void CreateLumbrandTrailEffect();
void DestroyLumbrandTrailEffect();
void CreateHDREffect();
void DestroyHDREffect();
void CreateShadowEffect();
void DestroyShadowEffect();
void CreateEntityLightFXParser();
void DestroyEntityLightFXParser();
void CreateParticleEmitterEffect();
void DestroyParticleEmitterEffect();

// The managers in creation order (the particle emitter effect last).
using EffectManagerHook = void (*)();
struct EffectManagerHooks {
    EffectManagerHook create;
    EffectManagerHook destroy;
};
constexpr int kEffectManagerCount = 25;
extern const EffectManagerHooks kEffectManagers[kEffectManagerCount];
