// Stand-in for the effect managers whose kinds are not built yet: each create and destroy function makes and
// deletes nothing (the water effect is a stand-in of its own; the blur, the scope blur, the motion blur, the heat
// shimmer, the hdr bloom, the screen filter, the colour control, the decals, the shields, the space dust, the
// blade trails, the weather, the suns, the lens flares, the god rays and the shadow effects are built).
#include "Source/effects/EffectManagers.h"

void CreateLightBeamEffect() {}
void DestroyLightBeamEffect() {}
