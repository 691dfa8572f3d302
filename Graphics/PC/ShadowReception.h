// How drawn items receive the scene's shadow texture: what the light manager
// (Graphics/scene) publishes for the view and the shaders read when they
// choose and set up a shadow-receiving technique.
//
//   ShadowReception r;
//   r.enabled = AreShadowsEnabled();            // the scene's shadows switch and detail
//   r.texture = shadowTexture; r.addressMode = D3DTADDRESS_BORDER;
//   r.projector[0] = u; r.projector[1] = v; r.projector[2] = w;   // world to shadow-texture space
//   SetShadowReception(r);
//
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DXMath.h"

struct RedTexture;

struct ShadowReception {
    bool enabled = false;
    RedTexture* texture = nullptr;
    DWORD addressMode = D3DTADDRESS_CLAMP;
    Vector4 projector[3];
};

void SetShadowReception(const ShadowReception& reception);
const ShadowReception& GetShadowReception();
