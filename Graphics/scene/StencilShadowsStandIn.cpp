// Stand-in for stencil shadows until they are built: no model casts a volume, so the caster planes are not needed; the switch is kept and starts off.
#include "Graphics/scene/StencilShadows.h"

namespace {
bool s_enabled = false;
}  // namespace

void SetupShadowCasterPlanes(RedCamera*) {}
bool AreStencilShadowsEnabled() { return s_enabled; }
void SetStencilShadowsEnabled(bool on) { s_enabled = on; }
