// Stand-in for render targets, viewports, transforms and scene settings until they are built: keeps the clear colour and fog switch it is given; the rest does nothing.
#include "Graphics/PC/RenderTargets.h"

namespace {
D3DCOLOR s_clearColor = 0;
bool s_fog = false;
}  // namespace

void SetCurrentCamera(RedCamera*) {}
void SetClearColor(D3DCOLOR color) { s_clearColor = color; }
D3DCOLOR GetClearColor() { return s_clearColor; }
void SetFogEnable(bool on) { s_fog = on; }
void ResetFogSettings() { s_fog = false; }
void SetStencilShadowExtrusion(float) {}
void SetStencilShadowCapped(bool) {}
void ResetSceneBrightness() {}
void SetShadowIntensity(float) {}
void MarkProjectionOverridden() {}
void InitRenderTargetState(IDirect3DSurface9*, IDirect3DSurface9*, UINT, UINT) {}
void ReleaseRenderTargetState() {}
void RebuildViewProjection() {}
void RestoreSavedPassTransforms() {}
void ClearSavedPassTransforms() {}
