// The samplers a draw on the recording device reads: every cached sampler
// with a pixel program bound, else the texture stages up to the first
// disabled one. For draw observers that compare sampler states.
//
//   device->SetDrawObserver([&](RecordingDevice& d) { for (DWORD s = 0; s < SamplersTheDrawReads(d); ++s) ... });
#pragma once

#include "Graphics/PC/RenderStateCache.h"
#include "platform/d3d9/recording/D3D9Recording.h"

inline DWORD SamplersTheDrawReads(RecordingDevice& d) {
    IDirect3DPixelShader9* bound = nullptr;
    d.GetPixelShader(&bound);
    if (bound != nullptr) {
        bound->Release();
        return kCachedSamplers;
    }
    DWORD op = D3DTOP_DISABLE;
    DWORD read = 0;
    for (; read < kCachedStages; ++read) {
        d.GetTextureStageState(read, D3DTSS_COLOROP, &op);
        if (op == D3DTOP_DISABLE) break;
    }
    return read;
}
