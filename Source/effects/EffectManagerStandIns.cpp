// Stand-in for effect managers 1 to 24 until their kinds are built: each create and destroy function makes and
// deletes nothing (the water effect and the HDR effect are stand-ins of their own; the blur, the scope blur, the
// screen filter, the colour control, the decals, the shields, the space dust, the blade trails, the suns, the lens
// flares and the shadow effect are built).
#include "Source/effects/EffectManagers.h"

void CreateLightBeamEffect() {}
void DestroyLightBeamEffect() {}
void CreateGodrayManager() {}
void DestroyGodrayManager() {}
void CreateMotionBlurEffect() {}
void DestroyMotionBlurEffect() {}
void CreateHeatShimmerEffect() {}
void DestroyHeatShimmerEffect() {}
