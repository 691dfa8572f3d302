// Stand-in for render targets, viewports, transforms and scene settings until they are built: keeps the clear colour, fog switch and stencil-shadow settings it is given; the rest does nothing.
#include "Graphics/PC/RenderTargets.h"

namespace {
D3DCOLOR s_clearColor = 0;
bool s_fog = false;
float s_extrusion = 500.0f;
bool s_capped = true;
}  // namespace

void SetCurrentCamera(RedCamera*) {}
void SetClearColor(D3DCOLOR color) { s_clearColor = color; }
D3DCOLOR GetClearColor() { return s_clearColor; }
void SetFogEnable(bool on) { s_fog = on; }
void ResetFogSettings() { s_fog = false; }
void SetStencilShadowExtrusion(float length) { s_extrusion = length; }
void SetStencilShadowCapped(bool on) { s_capped = on; }
float GetStencilShadowExtrusion() { return s_extrusion; }
bool IsStencilShadowCapped() { return s_capped; }
void ResetSceneBrightness() {}
void SetShadowIntensity(float) {}
void MarkProjectionOverridden() {}
void InitRenderTargetState(IDirect3DSurface9*, IDirect3DSurface9*, UINT, UINT) {}
void ReleaseRenderTargetState() {}
void RebuildViewProjection() {}
void RestoreSavedPassTransforms() {}
void ClearSavedPassTransforms() {}
