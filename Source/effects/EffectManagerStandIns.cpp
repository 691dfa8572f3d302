// Stand-in for the effect managers whose kinds are not built yet: each create and destroy function makes and
// deletes nothing (the water effect, the HDR effect and the shadow effect are stand-ins of their own; the blur,
// the scope blur, the motion blur, the heat shimmer, the screen filter, the colour control, the decals, the
// shields, the space dust and the blade trails are built).
#include "Source/effects/EffectManagers.h"

void CreateLightBeamEffect() {}
void DestroyLightBeamEffect() {}
void CreateLensFlareEffect() {}
void DestroyLensFlareEffect() {}
void CreateSunFlareEffect() {}
void DestroySunFlareEffect() {}
void CreateFogCloudEffect() {}
void DestroyFogCloudEffect() {}
void CreatePrecipitationEffect() {}
void DestroyPrecipitationEffect() {}
void CreateWindEffect() {}
void DestroyWindEffect() {}
void CreateLightningEffect() {}
void DestroyLightningEffect() {}
void CreateGodrayManager() {}
void DestroyGodrayManager() {}
void CreateLightningBoltEffect() {}
void DestroyLightningBoltEffect() {}
void CreateWorldShadowMapEffect() {}
void DestroyWorldShadowMapEffect() {}
