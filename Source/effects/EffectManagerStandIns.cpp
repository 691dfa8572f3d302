// Stand-in for effect managers 1 to 24 until their kinds are built: each create and destroy function makes and
// deletes nothing (the water effect, the HDR effect and the shadow effect are stand-ins of their own; the blur,
// the scope blur, the screen filter and the colour control are built).
#include "Source/effects/EffectManagers.h"

void CreateLightBeamEffect() {}
void DestroyLightBeamEffect() {}
void CreateLensFlareEffect() {}
void DestroyLensFlareEffect() {}
void CreateSunFlareEffect() {}
void DestroySunFlareEffect() {}
void CreateGodrayManager() {}
void DestroyGodrayManager() {}
void CreateWorldShadowMapEffect() {}
void DestroyWorldShadowMapEffect() {}
void CreateMotionBlurEffect() {}
void DestroyMotionBlurEffect() {}
void CreateHeatShimmerEffect() {}
void DestroyHeatShimmerEffect() {}
void CreateDecalManager() {}
void DestroyDecalManager() {}
void CreateShieldEffectManager() {}
void DestroyShieldEffectManager() {}
void CreateSpaceDustEffect() {}
void DestroySpaceDustEffect() {}
void CreateLumbrandTrailEffect() {}
void DestroyLumbrandTrailEffect() {}
