// Stand-in for the light manager until lights and light selection are built: no light is active, so the view update finds none; start-up and shutdown make and release nothing; the shadows switch is kept and published to the shaders without a shadow texture.
#include "Graphics/scene/LightManager.h"

#include "Graphics/PC/ShadowReception.h"
#include "Graphics/PC/pcRedRenderer.h"

namespace {
bool s_shadows = false;

void Publish() {
    ShadowReception r = GetShadowReception();
    r.enabled = AreShadowsEnabled();
    SetShadowReception(r);
}
}  // namespace

void LightsStartup() { Publish(); }
void LightsShutdown() {}
void UpdateLightsForView(RedCamera*, int) { Publish(); }
bool AreShadowsEnabled() { return s_shadows && GetVideoSettings().shadowDetail == 2; }
void SetShadowsEnabled(bool on) {
    s_shadows = on;
    Publish();
}
