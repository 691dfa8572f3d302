// Render targets, viewports, transforms and scene settings: the device
// spine's entry points into them.
//
//   SetClearColor(0xFF102030);      // BeginFrame clears with it
//   InitRenderTargetState(backBuffer, depthStencil, 800, 600);   // InitDeviceState
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/D3D9.h"

class RedCamera;

void SetCurrentCamera(RedCamera* camera);
void SetClearColor(D3DCOLOR color);
D3DCOLOR GetClearColor();
void SetFogEnable(bool on);
// Fog off, the default fog colour.
void ResetFogSettings();
void SetStencilShadowExtrusion(float length);
void SetStencilShadowCapped(bool on);
float GetStencilShadowExtrusion();
bool IsStencilShadowCapped();
// Scene brightness 1 and its tint.
void ResetSceneBrightness();
void SetShadowIntensity(float intensity);
// The projection is overridden until the next ReloadTransforms.
void MarkProjectionOverridden();
// The back buffer and depth-stencil surface become current (depth scale
// 16777215, pixel offset 0, viewport the whole back buffer).
void InitRenderTargetState(IDirect3DSurface9* backBuffer, IDirect3DSurface9* depthStencil, UINT width, UINT height);
void ReleaseRenderTargetState();
// View and projection rebuilt from the current camera.
void RebuildViewProjection();
// The end of a recorded pass: view and projection back when the pass saved them.
void RestoreSavedPassTransforms();
void ClearSavedPassTransforms();
