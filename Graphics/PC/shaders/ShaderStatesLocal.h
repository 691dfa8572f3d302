// Small helpers the shader classes share: one stage's colour and alpha
// operation, sampler addressing and filters, the pixel-constant upload,
// vertex-constant writes into the draw constants' mirror, and a render
// target set for one draw and put back.
#pragma once

#include <cstdint>

#include "Graphics/PC/DrawConstants.h"
#include "Graphics/PC/RedShadingState.h"
#include "Graphics/PC/RenderDevice.h"
#include "Graphics/PC/RenderStateCache.h"
#include "Graphics/PC/RenderTargets.h"
#include "platform/d3d9/D3D9.h"

namespace shader_states_detail {

// Colour and alpha of a stage as (op, arg1, arg2) each.
inline void SetStageOps(DWORD stage, DWORD colorOp, DWORD colorArg1, DWORD colorArg2, DWORD alphaOp,
                        DWORD alphaArg1, DWORD alphaArg2) {
    SetTextureStageState(stage, D3DTSS_COLOROP, colorOp);
    SetTextureStageState(stage, D3DTSS_COLORARG1, colorArg1);
    SetTextureStageState(stage, D3DTSS_COLORARG2, colorArg2);
    SetTextureStageState(stage, D3DTSS_ALPHAOP, alphaOp);
    SetTextureStageState(stage, D3DTSS_ALPHAARG1, alphaArg1);
    SetTextureStageState(stage, D3DTSS_ALPHAARG2, alphaArg2);
}

// The same operation and arguments for colour and alpha.
inline void SetStageOp(DWORD stage, DWORD op, DWORD arg1, DWORD arg2) { SetStageOps(stage, op, arg1, arg2, op, arg1, arg2); }

inline void DisableStage(DWORD stage) {
    SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

inline void SetSampler(DWORD sampler, DWORD address, DWORD filter) {
    SetSamplerState(sampler, D3DSAMP_ADDRESSU, address);
    SetSamplerState(sampler, D3DSAMP_ADDRESSV, address);
    SetSamplerState(sampler, D3DSAMP_MAGFILTER, filter);
    SetSamplerState(sampler, D3DSAMP_MINFILTER, filter);
    SetSamplerState(sampler, D3DSAMP_MIPFILTER, filter);
}

// Samplers 0 .. count - 1 for copies between targets: clamped, top mip level
// only, linear magnification and minification, point mip filter.
inline void SetCopySamplers(DWORD count) {
    static constexpr SamplerSetting kCopy[] = {
        {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
        {D3DSAMP_MAXMIPLEVEL, 0},              {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
        {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MIPFILTER, D3DTEXF_POINT}};
    SetSamplerStates(0, count, kCopy, static_cast<uint32_t>(sizeof kCopy / sizeof kCopy[0]));
}

inline void SetPixelConstant(UINT reg, float x, float y, float z, float w) {
    const float c[4] = {x, y, z, w};
    if (IDirect3DDevice9* device = GetD3DDevice()) device->SetPixelShaderConstantF(reg, c, 1);
}

// `count` registers from `reg` in one call (four floats each).
inline void SetPixelConstants(UINT reg, const float* values, UINT count) {
    if (IDirect3DDevice9* device = GetD3DDevice()) device->SetPixelShaderConstantF(reg, values, count);
}

// Vertex colour as the diffuse and ambient material (fixed-function lighting).
inline void SetColourVertexMaterial() {
    SetRenderState(D3DRS_COLORVERTEX, TRUE);
    SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
}

// Vertex-shader register reg of the mirror (uploaded with the next UploadVertexShaderConstants).
inline void WriteConstant(uint32_t reg, float x, float y, float z, float w) {
    float* c = GetVertexShaderConstants(reg, 1) + reg * 4;
    c[0] = x;
    c[1] = y;
    c[2] = z;
    c[3] = w;
}

// Registers reg .. reg + count - 1 of the mirror to fill (uploaded with the next UploadVertexShaderConstants).
inline float* WriteConstants(uint32_t reg, uint32_t count) { return GetVertexShaderConstants(reg, count) + reg * 4; }

// An ARGB word as (red, green, blue, alpha) / 255.
inline void ColourFloats(uint32_t argb, float* out) {
    out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
    out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

// An ARGB word as (red, green, blue, alpha) / 255 in one register.
inline void WriteColourConstant(uint32_t reg, uint32_t argb) {
    float c[4];
    ColourFloats(argb, c);
    WriteConstant(reg, c[0], c[1], c[2], c[3]);
}

// Rows (m00, m10, 0, tu) and (m01, m11, 0, tv); the identity rows when not in use.
inline void WriteTransformRows(uint32_t reg, const ShadingTransform* t) {
    if (t == nullptr || t->inUse == 0) {
        WriteConstant(reg, 1, 0, 0, 0);
        WriteConstant(reg + 1, 0, 1, 0, 0);
        return;
    }
    WriteConstant(reg, t->m00, t->m10, 0, t->tu);
    WriteConstant(reg + 1, t->m01, t->m11, 0, t->tv);
}

// The target set and put back: render target, depth-stencil target, viewport.
class TargetScope {
public:
    explicit TargetScope(RedTexture* target) : target_(GetRenderTarget()), depth_(GetDepthStencilTarget()) {
        GetViewportFractions(viewport_);
        SetRenderTarget(target, nullptr);
    }
    ~TargetScope() {
        SetRenderTarget(target_, depth_);
        SetViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

private:
    RedTexture* target_;
    IDirect3DSurface9* depth_;
    float viewport_[4] = {};
};

}  // namespace shader_states_detail
