// Stand-in for stencil shadows until they are built: no model casts a volume, so the switch is off and the caster planes are not needed.
#include "Graphics/scene/StencilShadows.h"

void SetupShadowCasterPlanes(RedCamera*) {}
bool AreStencilShadowsEnabled() { return false; }
void SetStencilShadowsEnabled(bool) {}
