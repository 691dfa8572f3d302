// Stand-in for stencil shadows until they are built: no model casts a volume, so the caster planes are not needed and a model's shadow draw only counts itself; the switch is kept and starts off.
#include "Graphics/scene/StencilShadows.h"

namespace {
bool s_enabled = false;
uint32_t s_draws = 0;
}  // namespace

void SetupShadowCasterPlanes(RedCamera*) {}
bool AreStencilShadowsEnabled() { return s_enabled; }
void SetStencilShadowsEnabled(bool on) { s_enabled = on; }

void DrawModelStencilShadow(const RedModel&, const Matrix4*, const Matrix4* const*, const BoneMatrixTable*, bool) {
    ++s_draws;
}
uint32_t CountStencilShadowDraws() { return s_draws; }
void ResetStencilShadowDrawCount() { s_draws = 0; }
