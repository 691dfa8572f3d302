// Where and how the current view is drawn: the bound render target and
// depth-stencil surface, the viewport (kept as fractions of the target), the
// current view (CameraView.h, which the scene's camera fills) and the view and
// projection built from it (with an optional
// oblique clip plane and a sub-pixel offset), and the scene settings shaders
// and effects read: fog, far-scene fade distances, brightness, shadow
// intensity, stencil-shadow extrusion.
//
//   SetRenderTarget(GetRenderTargetTexture(1), depth);   // viewport (0, 0, 1, 1) of it
//   SetViewport(0.5f, 0.0f, 0.5f, 1.0f);
//   SetCurrentView(&camera.View());                       // ReloadTransforms
//   SetFogColor(0xFFFFFFFF);                              // sent times the brightness tint
//
// The renderer keeps its own view with the third column negated (the camera
// looks down -z; the projection expects +z in front); depth keys and view x
// projection use it. InitDeviceState calls InitRenderTargetState after every
// display-mode change and reset. Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

struct RedTexture;
struct CameraView;

// Targets and viewport. The texture's level 0 (none: the back buffer) and
// the depth-stencil surface (none: no depth) are bound; viewport (0, 0, 1, 1).
void SetRenderTarget(RedTexture* texture, IDirect3DSurface9* depthStencil);
RedTexture* GetRenderTarget();
// The back buffer's size in pixels (0 x 0 before a display mode).
void GetBackBufferSize(UINT* width, UINT* height);
// The back buffer the renderer holds (no reference for the caller); null
// before the device is up and while it is being reset.
IDirect3DSurface9* GetBackBufferSurface();
IDirect3DSurface9* GetDepthStencilTarget();
// 65535 while a D16 surface is bound, else 16777215.
float GetDepthScale();
// Fractions of the current render target: left, top, width, height.
void SetViewport(float left, float top, float width, float height);
void GetViewportFractions(float out[4]);
void GetViewportRect(float* left, float* top, float* right, float* bottom);
const D3DVIEWPORT9& GetViewport();
// Normalised device coordinates to pixels of the viewport (z times MaxZ).
Vector3* ViewportToScreen(Vector3* out, const Vector3& ndc);
// Flags 1 target, 2 depth, 4 stencil, over the whole viewport.
void ClearRenderTarget(DWORD flags, D3DCOLOR color, float depth, DWORD stencil);
void SetClearColor(D3DCOLOR color);
D3DCOLOR GetClearColor();
void SetPixelOffset(float x, float y);

// The current view (null: none) and the transforms.
void SetCurrentView(const CameraView* view);
inline const CameraView* g_currentView = nullptr;   // SetCurrentView's, read inline
inline const CameraView* GetCurrentView() { return g_currentView; }
void ReloadTransforms();
// View and projection rebuilt from the current camera (BeginScene).
void RebuildViewProjection();
// View (stored with its third column negated) and projection through here;
// every type then goes to the state manager as given.
void SetTransform(D3DTRANSFORMSTATETYPE type, const Matrix4& matrix);
// The overridden or pass-saved projection, else one built from the camera.
Matrix4 GetProjectionMatrix();
const Matrix4& GetRenderViewMatrix();
const Matrix4& GetRenderProjectionMatrix();
const Matrix4& GetRenderViewProjection();
Vector3* ProjectWithCurrentCamera(Vector3* out, const Vector3& viewPoint);
Vector3* ProjectWorldPoint(Vector3* out, const Vector3& worldPoint);
// The plane (a, b, c, d) in world space.
void SetClipPlane(const Vector4& plane);
void SetClipPlaneEnabled(bool on);
bool IsClipPlaneEnabled();
// The projection is overridden until the next ReloadTransforms.
void MarkProjectionOverridden();
// The end of a recorded pass: view and projection back when the pass saved them.
void RestoreSavedPassTransforms();
void ClearSavedPassTransforms();

// Fog.
void SetFogEnable(bool on);
bool IsFogEnabled();
void SetFogColor(D3DCOLOR color);
void GetFogColor(D3DCOLOR* out);
// Only while fog is on: 1 black, 2 white, 3 grey 0x80, else the fog colour (all times the tint).
void SetFogColorMode(int mode);
void SetFogColorPower(float power);
void SetFogRange(float start, float end);
void GetFogRange(float* start, float* end);
void SetSecondFogRange(float start, float end);
void GetSecondFogRange(float* start, float* end);
void SetFarSceneStart(float distance);
float GetFarSceneStartCurrent();
void SetNearSceneFarClip(float distance);
float GetNearSceneFarClipCurrent();
const Matrix4& GetFarFadeTextureMatrix();
// Camera-space position to u = (depth - start) / (end - start) (0 when end <= start).
Matrix4 DepthRampMatrix(float start, float end);
// Fog off, the default fog colour (opaque black).
void ResetFogSettings();

// Other scene settings.
void SetSceneBrightness(float brightness);
float GetSceneBrightness();
// 0xFF000000 + trunc(brightness x 255) x 0x010101.
D3DCOLOR GetSceneBrightnessTint();
// Scene brightness 1 and its tint.
void ResetSceneBrightness();
void SetShadowIntensity(float intensity);
float GetShadowIntensity();
void SetStencilShadowExtrusion(float length);
float GetStencilShadowExtrusion();
void SetStencilShadowCapped(bool on);
bool IsStencilShadowCapped();
void SetInScenePass(bool on);
bool IsInScenePass();

// The back buffer and depth-stencil surface become current (depth scale from
// its format, pixel offset 0, clip plane off, viewport the whole back buffer).
// The surfaces stay owned by the caller.
void InitRenderTargetState(IDirect3DSurface9* backBuffer, IDirect3DSurface9* depthStencil, UINT width, UINT height);
void ReleaseRenderTargetState();
