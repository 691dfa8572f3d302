// Stand-in for the light manager until lights and light selection are built: no light is active, so the view update finds none; the shadows switch is kept.
#include "Graphics/scene/LightManager.h"

namespace {
bool s_shadows = false;
}  // namespace

void UpdateLightsForView(RedCamera*, int) {}
bool AreShadowsEnabled() { return s_shadows; }
void SetShadowsEnabled(bool on) { s_shadows = on; }
